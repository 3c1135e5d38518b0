#include "raster/surface.h"

void CSurface::FillTriangle(int, int, int, int, int, int, CColor) {}
