#pragma once

#include <kestrova/geometry/stroke.h>
#include "geometry/flat_path.h"

// The outline of the area the stroke of every run of path covers, appended to out as closed
// runs whose union under the non-zero rule is that area (runs may overlap one another and
// themselves; the non-zero rule covers each point once). Round caps and joins become lines
// within kFlattenTolerance. An invalid stroke (see CStroke) appends nothing; a run whose
// outline would not be finite is left out.
void Stroke(const CFlatPath& path, const CStroke& stroke, CFlatPath& out);
