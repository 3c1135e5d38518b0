#pragma once

// The rows of the comparison, registered in the order they are reported.
void RegisterFillRows();   // Clear
void RegisterLineRows();   // DrawLine and DrawPolygon against SDL's software renderer
void RegisterRectRows();   // FillRect against std::fill_n, pixman and SDL; kAlpha against a shortcut
void RegisterFrameRows();  // a whole frame, against SDL called directly and against memcpy
