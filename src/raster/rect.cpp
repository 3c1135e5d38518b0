#include "raster/surface.h"

void CSurface::FillRect(int, int, int, int, CColor) {}

void CSurface::DrawRect(int, int, int, int, CColor) {}
