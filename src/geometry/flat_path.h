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

// The box x0 ≤ x ≤ x1, y0 ≤ y ≤ y1, in pixels, of what can be seen of a path: a surface's
// clip for a fill, grown by the stroke's reach for a stroke. Infinite sides leave that side
// open.
struct CFlatBox {
    double x0;
    double y0;
    double x1;
    double y1;
};

// The largest distance, in pixels, between a curve or arc and the lines it becomes.
constexpr double kFlattenTolerance = 1.0 / 16;

// path with its curves and arcs replaced by lines, appended to out: one run per sub-path that
// draws anything (a lone MoveTo draws nothing), closed when it ends in a Close. A sub-path with
// a NaN or infinite point, radius or angle is left out whole. Repeated points are kept, but
// for a line of length 0 into an arc (so an ArcTo that starts a sub-path is not preceded by a
// copy of its start) and a closed run's last point when it is its first (as a whole circle
// ends): the closing line does that.
//
// The bound, for a piece of a curve or an arc that is not wholly on one side outside region:
//   - a Bézier curve of degree n with control points P0 … Pn is cut at N equal steps of its
//     parameter t, N² ≥ n(n − 1) · max|P(i+2) − 2 P(i+1) + P(i)| / (8 · tolerance) (Wang's
//     formula: |B''| ≤ n(n − 1) · max|Δ²P|, and a line through B(t0), B(t1) stays within
//     |B''|max · (t1 − t0)² / 8 of the curve between them);
//   - an arc of the ellipse of radii rx, ry is cut at equal angles of at most
//     4 · asin(√(tolerance / (2R))), R = max(rx, ry): the sagitta R · (1 − cos(θ / 2)) of that
//     angle on the circle of radius R is the tolerance, and the ellipse is that circle shrunk
//     along one axis, which shrinks distances;
// with the tolerance 0.99 · kFlattenTolerance, the rest left to the rounding of double
// arithmetic, which stays below it while the coordinates and radii are under about 10^10 px.
// A piece that would be halved ends as its chord instead when it cannot stray from it by more
// than that tolerance: a Bézier piece whose inner control points all lie that near the chord
// (the curve stays in their convex hull), an arc piece (within a quarter turn, so inside the box
// of its ends) whose box has its corners that near the chord. So a straight curve costs one
// line however long it is, and a very flat ellipse a few points where it is thinner than the
// tolerance, even where double arithmetic can no longer tell its points apart.
//
// Cost follows the visible part: a piece of a curve or arc whose control points (for an arc,
// cut at the quarter turns so that it runs one way in x and one way in y: its ends) all lie on
// one side outside region — all at x ≤ x0, all at x ≥ x1, all at y ≤ y0 or all at y ≥ y1 —
// becomes its chord. That changes nothing inside region: the piece and its chord cross every
// row at the same net height left of region, and add nothing to it above, below or to its
// right. Pieces are halved (Bézier curves by de Casteljau, arcs by angle) until they are
// outside or need at most 16 steps; a piece is never halved more than 80 times. So far from
// region a curve costs a few points per halving, whatever its size (control points at 10^30
// too), and near it about as many as the part of it inside region needs: the work follows the
// size of region, not of the curve.
//
// The work is bounded for every input: once a curve or an arc has added 2^16 points, every
// piece left of it becomes its chord, so none adds more than 2^16 + 96 (the pieces still being
// halved then end in one point each, and a last one in at most 16). The tolerance above holds
// wherever the curve's part not wholly on one side outside region needs fewer: a circle of
// radius up to about 5 · 10^7 px, a Bézier curve whose control points span up to about 10^8 px
// (a surface is far smaller); only a region grown far wider (a stroke's, by a huge pen) could
// tell.
void Flatten(const CPath& path, const CFlatBox& region, CFlatPath& out);

// The point of the ellipse of radii rx, ry about (cx, cy) at angle a: (cx + rx cos a,
// cy + ry sin a), with cos and sin exactly 0 or ±1 at the multiples k · (π / 2) of the double
// π / 2 (|k| ≤ 1024). What CPath and Flatten both take for an arc's ends.
CFlatPoint ArcPoint(double cx, double cy, double rx, double ry, double a);
