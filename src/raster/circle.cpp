#include "raster/surface.h"

void CSurface::FillCircle(int, int, int, CColor) {}

void CSurface::DrawCircle(int, int, int, CColor) {}

void CSurface::FillEllipse(int, int, int, int, CColor) {}

void CSurface::DrawEllipse(int, int, int, int, CColor) {}
