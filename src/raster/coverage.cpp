#include "raster/coverage.h"

#include <cmath>

double SnapToGrid(double x) { return std::nearbyint(x * 256); }

// Placeholder: being written.
void FillFlatPath(const CPixelSink&, const CFlatPath&, CFillRule, CColor) {}
