#include "geometry/stroker.h"

// Placeholder: being written.
void Stroke(const CFlatPath&, const CStroke&, CFlatPath&) {}
