#pragma once

// The rows of the comparison, registered in the order they are reported.
void RegisterFillRows();   // Clear
void RegisterLineRows();   // DrawLine and DrawPolygon against SDL's software renderer
void RegisterFrameRows();  // a whole frame, against SDL called directly and against memcpy
void RegisterImageRows();  // Blit against SDL_BlitSurface, pixman and memcpy
