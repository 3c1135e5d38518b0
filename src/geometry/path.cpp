#include <kestrova/geometry/path.h>

// Placeholder: being written.
CPath& CPath::MoveTo(CVec2) { return *this; }
CPath& CPath::LineTo(CVec2) { return *this; }
CPath& CPath::QuadTo(CVec2, CVec2) { return *this; }
CPath& CPath::CubicTo(CVec2, CVec2, CVec2) { return *this; }
CPath& CPath::ArcTo(CVec2, float, float, float, float) { return *this; }
CPath& CPath::Close() { return *this; }
CPath& CPath::AddCircle(CVec2, float) { return *this; }
CPath& CPath::AddEllipse(CVec2, float, float) { return *this; }
CPath& CPath::AddRect(float, float, float, float) { return *this; }
CPath& CPath::AddRoundedRect(float, float, float, float, CCornerRadii) { return *this; }
CPath& CPath::AddPie(CVec2, float, float, float) { return *this; }
CPath& CPath::AddRing(CVec2, float, float) { return *this; }
CPath& CPath::AddPolyline(const CVec2*, int, bool) { return *this; }
void CPath::Clear() {}
