#pragma once

// The rows of the comparison, registered in the order they are reported.
void RegisterFillRows();    // Clear
void RegisterLineRows();    // DrawLine and DrawPolygon against SDL's software renderer
void RegisterCircleRows();  // FillCircle against cairo, SDL2_gfx and its own stores
void RegisterRectRows();  // FillRect against std::fill_n, pixman and SDL; kAlpha against a shortcut
void RegisterFrameRows();  // a whole frame, against SDL called directly and against memcpy
void RegisterEventRows();  // PollEvents against a bare SDL_PollEvent loop
void RegisterTextRows();   // DrawText against SDL2_gfx's stringColor
void RegisterImageRows();  // Blit against SDL_BlitSurface, pixman and memcpy
// BlitTransformed against pixman's transformed composite and SDL2_gfx's rotozoom
void RegisterTransformRows();
void RegisterTriangleRows();  // FillTriangle and FillPolygon against pixman, cairo and SDL2_gfx
// Anti-aliased polygons, polylines and discs against Blend2D (in the bench preset), AGG and cairo
void RegisterSmoothRows();
void RegisterRecordRows();  // a frame loop recording its input against the same loop not recording
