#pragma once

#include <cstddef>
#include <vector>

#include <kestrova/geometry/path.h>
#include <kestrova/geometry/stroke.h>

// A path made of straight lines only, in double precision pixels: what curves and arcs become
// (Flatten) and what a stroke's outline is (Stroke). Each run of points is one sub-path.
struct CFlatPoint {
    double x;
    double y;
};

struct CFlatRun {
    size_t end;   // one past the run's last point in CFlatPath::points
    bool closed;  // its last point joins its first (a fill closes every run)
};

struct CFlatPath {
    std::vector<CFlatPoint> points;
    std::vector<CFlatRun> runs;

    void Clear() {
        points.clear();
        runs.clear();
    }
};

// The largest distance, in pixels, between a curve or arc and the lines it becomes.
constexpr double kFlattenTolerance = 1.0 / 16;

// path with its curves and arcs replaced by lines within kFlattenTolerance, appended to out.
// A sub-path with a NaN or infinite point is left out; repeated points are kept.
void Flatten(const CPath& path, CFlatPath& out);
