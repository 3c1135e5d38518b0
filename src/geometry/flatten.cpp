#include "geometry/flat_path.h"

// Placeholder: being written.
void Flatten(const CPath&, CFlatPath&) {}
