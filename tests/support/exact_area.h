#pragma once

#include <gmpxx.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <kestrova/geometry/fill_rule.h>
#include <kestrova/geometry/vec2.h>
#include "geometry/flat_path.h"

// The anti-aliased fill's pixels worked out from the rule alone, in exact rational arithmetic:
// each point is snapped to 1/256 pixel (nearest, ties to even); each polygon is clipped to the
// pixel's square [x, x + 1) × [y, y + 1) (Sutherland–Hodgman, one half-plane at a time) and the
// signed shoelace area of what is left is the integral of its winding over the square; the
// polygons' integrals are summed, folded by the fill rule to a coverage c, and the byte is
// floor(255·c + ½). Nothing here rounds, walks edges or shares code with the toolkit's
// rasteriser; it is slow and meant for surfaces of a few hundred pixels.

struct ExactPoint {
    mpq_class x;
    mpq_class y;
};

using ExactPolygon = std::vector<ExactPoint>;

// v × 256 rounded to the nearest integer, ties to the even one, as a number of pixels (that
// integer / 256). v must be finite.
inline mpq_class ExactSnap(double v) {
    const mpq_class scaled = mpq_class(v) * 256;  // mpq_class(double) is exact
    mpz_class whole;
    mpz_fdiv_q(whole.get_mpz_t(), scaled.get_num_mpz_t(), scaled.get_den_mpz_t());
    const mpq_class fraction = scaled - whole;
    const mpq_class half(1, 2);
    if (fraction > half || (fraction == half && mpz_odd_p(whole.get_mpz_t()))) ++whole;
    mpq_class snapped(whole, 256);
    snapped.canonicalize();
    return snapped;
}

// What is left of polygon on one side of the line where coordinate (x when alongX, else y)
// equals bound: the side at or above it (keepAbove) or at or below it. The result's winding
// number equals polygon's on the kept side and is 0 beyond it.
inline ExactPolygon ClipToHalfPlane(const ExactPolygon& polygon, bool alongX,
                                    const mpq_class& bound, bool keepAbove) {
    ExactPolygon out;
    const size_t n = polygon.size();
    if (n == 0) return out;
    const auto along = [&](const ExactPoint& p) -> const mpq_class& { return alongX ? p.x : p.y; };
    const auto inside = [&](const ExactPoint& p) {
        return keepAbove ? along(p) >= bound : along(p) <= bound;
    };
    const auto crossing = [&](const ExactPoint& p, const ExactPoint& q) {
        const mpq_class t = (bound - along(p)) / (along(q) - along(p));
        if (alongX) return ExactPoint{bound, p.y + t * (q.y - p.y)};
        return ExactPoint{p.x + t * (q.x - p.x), bound};
    };
    for (size_t i = 0; i < n; ++i) {
        const ExactPoint& p = polygon[(i + n - 1) % n];
        const ExactPoint& q = polygon[i];
        const bool pIn = inside(p), qIn = inside(q);
        if (qIn) {
            if (!pIn) out.push_back(crossing(p, q));
            out.push_back(q);
        } else if (pIn) {
            out.push_back(crossing(p, q));
        }
    }
    return out;
}

// polygon within x0 ≤ x ≤ x1, y0 ≤ y ≤ y1.
inline ExactPolygon ClipToBox(ExactPolygon polygon, const mpq_class& x0, const mpq_class& y0,
                              const mpq_class& x1, const mpq_class& y1) {
    polygon = ClipToHalfPlane(polygon, true, x0, true);
    polygon = ClipToHalfPlane(polygon, true, x1, false);
    polygon = ClipToHalfPlane(polygon, false, y0, true);
    return ClipToHalfPlane(polygon, false, y1, false);
}

// The signed area of the closed polygon (positive when it runs clockwise on a y-down screen):
// the integral of its winding number over the plane.
inline mpq_class SignedArea(const ExactPolygon& polygon) {
    mpq_class twice = 0;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        const ExactPoint& p = polygon[i];
        const ExactPoint& q = polygon[(i + 1) % n];
        twice += p.x * q.y - q.x * p.y;
    }
    return twice / 2;
}

// The integral of the polygons' summed winding over each pixel square of a width × height
// surface, element x + y × width.
inline std::vector<mpq_class> ExactWindingIntegrals(const std::vector<ExactPolygon>& polygons,
                                                    int width, int height) {
    std::vector<mpq_class> values(static_cast<size_t>(width) * height);
    for (const ExactPolygon& polygon : polygons) {
        const ExactPolygon onSurface = ClipToBox(polygon, 0, 0, width, height);
        if (onSurface.empty()) continue;
        for (int y = 0; y < height; ++y) {
            ExactPolygon row = ClipToHalfPlane(onSurface, false, y, true);
            row = ClipToHalfPlane(row, false, y + 1, false);
            if (row.empty()) continue;
            for (int x = 0; x < width; ++x) {
                ExactPolygon square = ClipToHalfPlane(row, true, x, true);
                square = ClipToHalfPlane(square, true, x + 1, false);
                if (!square.empty())
                    values[x + static_cast<size_t>(y) * width] += SignedArea(square);
            }
        }
    }
    return values;
}

// The coverage of a pixel whose winding integral is value: min(|value|, 1) under kNonZero, the
// distance from value to the nearest even integer under kEvenOdd.
inline mpq_class ExactCoverageOf(const mpq_class& value, CFillRule rule) {
    const mpq_class magnitude = abs(value);
    if (rule == CFillRule::kNonZero) return magnitude < 1 ? magnitude : mpq_class(1);
    mpz_class pairs;  // floor(|value| / 2)
    mpz_fdiv_q(pairs.get_mpz_t(), magnitude.get_num_mpz_t(), magnitude.get_den_mpz_t());
    mpz_fdiv_q_2exp(pairs.get_mpz_t(), pairs.get_mpz_t(), 1);
    const mpq_class folded = magnitude - 2 * mpq_class(pairs);  // in [0, 2)
    return folded <= 1 ? folded : 2 - folded;
}

// floor(255·coverage + ½) for a coverage in [0, 1].
inline uint8_t ExactCoverageByte(const mpq_class& coverage) {
    const mpq_class scaled = 255 * coverage + mpq_class(1, 2);
    mpz_class byte;
    mpz_fdiv_q(byte.get_mpz_t(), scaled.get_num_mpz_t(), scaled.get_den_mpz_t());
    return static_cast<uint8_t>(byte.get_ui());
}

// The coverage bytes of the snapped polygons under rule on a width × height surface.
inline std::vector<uint8_t> ExactCoverage(const std::vector<ExactPolygon>& polygons, CFillRule rule,
                                          int width, int height) {
    const std::vector<mpq_class> values = ExactWindingIntegrals(polygons, width, height);
    std::vector<uint8_t> bytes(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        bytes[i] = ExactCoverageByte(ExactCoverageOf(values[i], rule));
    return bytes;
}

// Each run of float points as a closed polygon, snapped; a run with a NaN or infinite
// coordinate is left out.
inline std::vector<uint8_t> ExactCoverage(const std::vector<std::vector<CVec2>>& runs,
                                          CFillRule rule, int width, int height) {
    std::vector<ExactPolygon> polygons;
    for (const std::vector<CVec2>& run : runs) {
        ExactPolygon polygon;
        bool finite = true;
        for (const CVec2& p : run) {
            finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
            if (finite) polygon.push_back({ExactSnap(p.x), ExactSnap(p.y)});
        }
        if (finite) polygons.push_back(std::move(polygon));
    }
    return ExactCoverage(polygons, rule, width, height);
}

// The same for the runs of a flattened path or a stroke's outline, every run closed whatever
// its flag.
inline std::vector<uint8_t> ExactCoverage(const CFlatPath& path, CFillRule rule, int width,
                                          int height) {
    std::vector<ExactPolygon> polygons;
    size_t begin = 0;
    for (const CFlatRun& run : path.runs) {
        ExactPolygon polygon;
        bool finite = true;
        for (size_t i = begin; i < run.end && finite; ++i) {
            const CFlatPoint& p = path.points[i];
            finite = std::isfinite(p.x) && std::isfinite(p.y);
            if (finite) polygon.push_back({ExactSnap(p.x), ExactSnap(p.y)});
        }
        if (finite) polygons.push_back(std::move(polygon));
        begin = run.end;
    }
    return ExactCoverage(polygons, rule, width, height);
}
