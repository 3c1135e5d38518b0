#include "raster/surface.h"

void CSurface::FillPolygon(const CPoint*, int, CFillRule, CColor) {}
