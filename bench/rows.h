#pragma once

// The rows of the comparison, registered in the order they are reported.
void RegisterFillRows();   // Clear
void RegisterLineRows();   // DrawLine and DrawPolygon against SDL's software renderer
void RegisterFrameRows();  // a whole frame, against SDL called directly and against memcpy
void RegisterEventRows();  // PollEvents against a bare SDL_PollEvent loop
void RegisterRecordRows();  // a frame loop recording its input against the same loop not recording
