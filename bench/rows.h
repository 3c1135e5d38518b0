#pragma once

// The rows of the comparison, registered in the order they are reported.
void RegisterFillRows();   // Clear
void RegisterLineRows();   // DrawLine and DrawPolygon against SDL's software renderer
void RegisterFrameRows();  // a whole frame, against SDL called directly and against memcpy
void RegisterTriangleRows();  // FillTriangle and FillPolygon against pixman, cairo and SDL2_gfx
