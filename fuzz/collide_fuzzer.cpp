// Differential fuzz target: the collision tests against the pixel rules they decide on. Two
// circles (one of them any size, the other up to 2^11, so the reference can try every row both
// reach), a circle and a rectangle of up to 64 × 64 pixels (tried one by one), or a polygon and
// a pixel (the fill rule's reference), all at random and extreme coordinates. Any difference
// aborts, and so does any sanitizer report, in the sanitizer build this is made for.
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <kestrova/raster/collide.h>

#include "coordinate.h"
#include "reference_circle.h"
#include "reference_fill.h"

namespace {

// A radius: raw bits, small (a few negative), near INT_MAX, or mid-sized.
int Radius(FuzzedDataProvider& data) {
    switch (data.ConsumeIntegralInRange(0, 3)) {
        case 0: return data.ConsumeIntegral<int>();
        case 1: return data.ConsumeIntegralInRange(-2, 40);
        case 2: return INT_MAX - data.ConsumeIntegralInRange(0, 1 << 12);
        default: return data.ConsumeIntegralInRange(0, 1 << 24);
    }
}

// A coordinate near another one (within the sum of two radii, give or take), or anywhere.
int Near(FuzzedDataProvider& data, int at, long long reach) {
    if (data.ConsumeBool()) return Coordinate(data, 40);
    const long long offset = data.ConsumeIntegralInRange<long long>(-reach - 3, reach + 3);
    const long long v = at + offset;
    return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

void Fail(const char* what, long long a, long long b, long long c, long long d, long long e,
          long long f) {
    std::fprintf(stderr, "%s(%lld, %lld, %lld, %lld, %lld, %lld) differs from its rule\n", what, a,
                 b, c, d, e, f);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    switch (data.ConsumeIntegralInRange(0, 2)) {
        case 0: {
            const int r0 = Radius(data), r1 = data.ConsumeIntegralInRange(-1, 1 << 11);
            const int cx0 = Coordinate(data, 40), cy0 = Coordinate(data, 40);
            const long long reach = static_cast<long long>(r0 < 0 ? 0 : r0) + r1;
            const int cx1 = Near(data, cx0, reach), cy1 = Near(data, cy0, reach);
            const bool expected = CirclesShareARow(cx0, cy0, r0, cx1, cy1, r1);
            if (CirclesIntersect(cx0, cy0, r0, cx1, cy1, r1) != expected ||
                CirclesIntersect(cx1, cy1, r1, cx0, cy0, r0) != expected)
                Fail("CirclesIntersect", cx0, cy0, r0, cx1, cy1, r1);
            break;
        }
        case 1: {
            const int r = Radius(data), cx = Coordinate(data, 40), cy = Coordinate(data, 40);
            const long long reach = r < 0 ? 0 : r;
            const CRect rect{Near(data, cx, reach), Near(data, cy, reach),
                             data.ConsumeIntegralInRange(-2, 64),
                             data.ConsumeIntegralInRange(-2, 64)};
            bool expected = false;
            for (long long y = rect.y; y < static_cast<long long>(rect.y) + rect.h; ++y)
                for (long long x = rect.x; x < static_cast<long long>(rect.x) + rect.w; ++x)
                    expected |= InCircle(x, y, cx, cy, r);
            if (CircleIntersectsRect(cx, cy, r, rect) != expected)
                Fail("CircleIntersectsRect", cx, cy, r, rect.x, rect.y, rect.w);
            if (rect.w == 1 && rect.h == 1 && CircleContains(cx, cy, r, rect.x, rect.y) != expected)
                Fail("CircleContains", cx, cy, r, rect.x, rect.y, 0);
            break;
        }
        default: {
            std::vector<CPoint> points(data.ConsumeIntegralInRange<size_t>(3, 8));
            for (CPoint& p : points) p = {Coordinate(data, 40), Coordinate(data, 40)};
            const int x = Coordinate(data, 40);
            const int y = data.ConsumeBool()
                              ? points[data.ConsumeIntegralInRange<size_t>(0, points.size() - 1)].y
                              : Coordinate(data, 40);
            for (CFillRule rule : {CFillRule::kEvenOdd, CFillRule::kNonZero}) {
                const int count = static_cast<int>(points.size());
                if (PolygonContains(points.data(), count, rule, x, y) !=
                    InPolygon(points.data(), count, rule, x, y))
                    Fail("PolygonContains", count, static_cast<int>(rule), x, y, points[0].x,
                         points[0].y);
            }
            break;
        }
    }
    return 0;
}
