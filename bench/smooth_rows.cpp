#include <agg_basics.h>
#include <agg_conv_stroke.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>
#include <cairo.h>
#ifdef KESTROVA_BENCH_BLEND2D
#include <blend2d/blend2d.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <new>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <kestrova/geometry/fill_rule.h>
#include <kestrova/geometry/stroke.h>
#include <kestrova/geometry/vec2.h>
#include <kestrova/raster/blend.h>
#include <kestrova/raster/color.h>
#include <kestrova/raster/screen.h>
#include <kestrova/raster/surface.h>

#include "pair.h"
#include "rows.h"

// Anti-aliased drawing against Blend2D, AGG and cairo, each rasterising exact or near-exact
// coverage and blending a half-transparent colour source-over into one 512 × 600 ARGB canvas:
// random polygons filled, the same points stroked as open polylines, and discs. Every peer's
// pixel (x, y) is the unit square [x, x + 1) × [y, y + 1), as ours is, so the geometry is handed
// over as it is. Blend2D is left out unless the benchmarks are built with KESTROVA_BENCH_BLEND2D
// (the bench preset, which scripts/peers.sh prepares).

namespace {

constexpr int kCanvasWidth = 512;
constexpr int kCanvasHeight = 600;
constexpr int kShapes = 1000;
constexpr int kVertices = 40;
// Half-transparent cyan, blended with kAlpha on our side and source-over on theirs.
constexpr CColor kHalfCyan{0, 255, 255, 128};
constexpr double kAlpha = kHalfCyan.a / 255.0;

// The stroke of every polyline row: 2 px wide, butt caps, miter joins beveled beyond a miter
// length of 4 half widths from the joint (SVG's stroke-miterlimit 4). Each peer is set to the
// same: Blend2D's BL_STROKE_JOIN_MITER_BEVEL (its default join clips the miter instead), AGG's
// miter_join_revert (its miter_join clips too), cairo's CAIRO_LINE_JOIN_MITER with limit 4
// (its default limit is 10).
constexpr float kStrokeWidth = 2;
constexpr float kMiterLimit = 4;
constexpr CStroke kPen =
    CStroke(kStrokeWidth).Cap(CLineCap::kButt).Join(CLineJoin::kMiter).MiterLimit(kMiterLimit);

// The pixels every side draws into, one after the other: aligned as the screen's are, opaque
// black before each benchmark, so that premultiplied (Blend2D, cairo) and straight (ours, AGG)
// alpha mean the same bytes and source-over keeps the canvas opaque.
class Canvas {
public:
    static constexpr size_t kAlignment = CScreen::kPixelAlignment;
    static constexpr size_t kCount = size_t{kCanvasWidth} * kCanvasHeight;
    static constexpr int kStride = kCanvasWidth * static_cast<int>(sizeof(CColor));

    Canvas()
        : pixels_(static_cast<CColor*>(
              ::operator new (kCount * sizeof(CColor), std::align_val_t{kAlignment}))) {
        Clear();
    }
    ~Canvas() { ::operator delete (pixels_, std::align_val_t{kAlignment}); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void Clear() { std::fill_n(pixels_, kCount, CColor(0, 0, 0, 255)); }
    // Whether any pixel is other than opaque black.
    bool Drew() const {
        return std::any_of(pixels_, pixels_ + kCount,
                           [](CColor c) { return c != CColor(0, 0, 0, 255); });
    }
    CColor* Pixels() const { return pixels_; }
    unsigned char* Bytes() const { return reinterpret_cast<unsigned char*>(pixels_); }

    // A surface over the canvas blending with kAlpha.
    CSurface Surface() const {
        CSurface surface;
        surface.width = kCanvasWidth;
        surface.height = kCanvasHeight;
        surface.pixels = pixels_;
        surface.SetBlend(CBlend::kAlpha);
        return surface;
    }

private:
    CColor* pixels_;
};

Canvas& TheCanvas() {
    static Canvas canvas;
    return canvas;
}

// A uniform double in [0, 1) from one draw of the generator, the same under every standard
// library (the distributions of <random> are not).
double Unit(std::mt19937& random) { return random() / 4294967296.0; }

// kShapes polygons of kVertices points each, one after another: each polygon's box of side
// `box` placed uniformly inside the canvas, its points uniform in the box. The same points for a
// box every run, floats (what our API takes) that every peer receives exactly as doubles.
struct Shapes {
    std::vector<CVec2> points;
    std::vector<double> coords;  // the same points, x and y interleaved (AGG, cairo)
};

Shapes MakeShapes(int box) {
    std::mt19937 random(static_cast<uint32_t>(box));
    Shapes shapes;
    for (int i = 0; i < kShapes; ++i) {
        const double x0 = Unit(random) * (kCanvasWidth - box);
        const double y0 = Unit(random) * (kCanvasHeight - box);
        for (int k = 0; k < kVertices; ++k) {
            const auto x = static_cast<float>(x0 + Unit(random) * box);
            const auto y = static_cast<float>(y0 + Unit(random) * box);
            shapes.points.push_back({x, y});
            shapes.coords.insert(shapes.coords.end(), {double{x}, double{y}});
        }
    }
    return shapes;
}

template <int kBox>
const Shapes& ShapesIn() {
    static const Shapes shapes = MakeShapes(kBox);
    return shapes;
}

// Runs draw() once an iteration on the cleared canvas; the row fails when nothing was drawn.
template <typename Draw>
void Measure(benchmark::State& state, const char* who, Draw draw) {
    Canvas& canvas = TheCanvas();
    canvas.Clear();
    for (auto _ : state) {
        draw();
        benchmark::ClobberMemory();
    }
    if (!canvas.Drew()) state.SkipWithError((std::string(who) + " drew nothing").c_str());
}

// Ours, through the public API.

template <int kBox>
void FillOurs(benchmark::State& state) {
    const std::vector<CVec2>& points = ShapesIn<kBox>().points;
    CSurface surface = TheCanvas().Surface();
    Measure(state, "FillSmoothPolygon", [&] {
        for (size_t i = 0; i < points.size(); i += kVertices)
            surface.FillSmoothPolygon(&points[i], kVertices, CFillRule::kNonZero, kHalfCyan);
    });
}

template <int kBox>
void StrokeOurs(benchmark::State& state) {
    const std::vector<CVec2>& points = ShapesIn<kBox>().points;
    CSurface surface = TheCanvas().Surface();
    Measure(state, "StrokePolyline", [&] {
        for (size_t i = 0; i < points.size(); i += kVertices)
            surface.StrokePolyline(&points[i], kVertices, false, kPen, kHalfCyan);
    });
}

// AGG: the scanline rasteriser with 8-bit coverage spans, non-zero, blended by its solid
// renderer into a pixel format of straight BGRA bytes (our CColor's order), whose blender is
// kAlpha's formula. The points are read in place through a plain adaptor.

using AggFormat = agg::pixfmt_bgra32;

struct Agg {
    agg::rendering_buffer buffer{TheCanvas().Bytes(), kCanvasWidth, kCanvasHeight, Canvas::kStride};
    AggFormat format{buffer};
    agg::renderer_base<AggFormat> base{format};
    agg::rasterizer_scanline_aa<> rasterizer;
    agg::scanline_u8 scanline;
    agg::rgba8 colour{kHalfCyan.r, kHalfCyan.g, kHalfCyan.b, kHalfCyan.a};

    Agg() { rasterizer.filling_rule(agg::fill_non_zero); }

    template <typename Source>
    void Draw(Source& source) {
        rasterizer.reset();
        rasterizer.add_path(source);
        agg::render_scanlines_aa_solid(rasterizer, scanline, base, colour);
    }
};

template <int kBox>
void FillAgg(benchmark::State& state) {
    const std::vector<double>& coords = ShapesIn<kBox>().coords;
    Agg agg;
    Measure(state, "AGG", [&] {
        for (size_t i = 0; i < coords.size(); i += 2 * kVertices) {
            agg::poly_plain_adaptor<double> polygon(&coords[i], kVertices, true);
            agg.Draw(polygon);
        }
    });
}

template <int kBox>
void StrokeAgg(benchmark::State& state) {
    const std::vector<double>& coords = ShapesIn<kBox>().coords;
    Agg agg;
    agg::poly_plain_adaptor<double> line;
    agg::conv_stroke<agg::poly_plain_adaptor<double>> stroke(line);
    stroke.width(kStrokeWidth);
    stroke.line_cap(agg::butt_cap);
    stroke.line_join(agg::miter_join_revert);
    stroke.miter_limit(kMiterLimit);
    Measure(state, "AGG", [&] {
        for (size_t i = 0; i < coords.size(); i += 2 * kVertices) {
            line.init(&coords[i], kVertices, false);
            agg.Draw(stroke);
        }
    });
}

// cairo: an ARGB32 image surface over the canvas, its default anti-aliasing, OVER from a solid
// source, the non-zero (winding) rule; each polygon or polyline one path, filled or stroked.

class Cairo {
public:
    Cairo()
        : surface_(cairo_image_surface_create_for_data(TheCanvas().Bytes(), CAIRO_FORMAT_ARGB32,
                                                       kCanvasWidth, kCanvasHeight,
                                                       Canvas::kStride)),
          cairo_(cairo_create(surface_)) {
        cairo_set_source_rgba(cairo_, kHalfCyan.r / 255.0, kHalfCyan.g / 255.0, kHalfCyan.b / 255.0,
                              kAlpha);
        cairo_set_fill_rule(cairo_, CAIRO_FILL_RULE_WINDING);
        cairo_set_line_width(cairo_, kStrokeWidth);
        cairo_set_line_cap(cairo_, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cairo_, CAIRO_LINE_JOIN_MITER);
        cairo_set_miter_limit(cairo_, kMiterLimit);
    }
    ~Cairo() {
        cairo_surface_flush(surface_);
        cairo_destroy(cairo_);
        cairo_surface_destroy(surface_);
    }
    Cairo(const Cairo&) = delete;
    Cairo& operator=(const Cairo&) = delete;

    // The path of the kVertices points from coords, closed or not.
    void Path(const double* coords, bool closed) {
        cairo_move_to(cairo_, coords[0], coords[1]);
        for (int k = 1; k < kVertices; ++k) cairo_line_to(cairo_, coords[2 * k], coords[2 * k + 1]);
        if (closed) cairo_close_path(cairo_);
    }
    cairo_t* Context() const { return cairo_; }
    void Flush() const { cairo_surface_flush(surface_); }

private:
    cairo_surface_t* surface_;
    cairo_t* cairo_;
};

template <int kBox>
void FillCairo(benchmark::State& state) {
    const std::vector<double>& coords = ShapesIn<kBox>().coords;
    Cairo cairo;
    Measure(state, "cairo", [&] {
        for (size_t i = 0; i < coords.size(); i += 2 * kVertices) {
            cairo.Path(&coords[i], true);
            cairo_fill(cairo.Context());
        }
        cairo.Flush();
    });
}

template <int kBox>
void StrokeCairo(benchmark::State& state) {
    const std::vector<double>& coords = ShapesIn<kBox>().coords;
    Cairo cairo;
    Measure(state, "cairo", [&] {
        for (size_t i = 0; i < coords.size(); i += 2 * kVertices) {
            cairo.Path(&coords[i], false);
            cairo_stroke(cairo.Context());
        }
        cairo.Flush();
    });
}

#ifdef KESTROVA_BENCH_BLEND2D
// Blend2D: a BL_FORMAT_PRGB32 image over the canvas, a synchronous context (no worker threads),
// SRC_OVER from a solid colour, the non-zero rule, the pen above; flushed every iteration.

class Blend2D {
public:
    Blend2D() {
        image_.create_from_data(kCanvasWidth, kCanvasHeight, BL_FORMAT_PRGB32, TheCanvas().Bytes(),
                                Canvas::kStride);
        BLContextCreateInfo info{};
        info.thread_count = 0;
        context_.begin(image_, info);
        const BLRgba32 colour(kHalfCyan.Word());
        context_.set_comp_op(BL_COMP_OP_SRC_OVER);
        context_.set_fill_style(colour);
        context_.set_fill_rule(BL_FILL_RULE_NON_ZERO);
        context_.set_stroke_style(colour);
        context_.set_stroke_width(kStrokeWidth);
        context_.set_stroke_caps(BL_STROKE_CAP_BUTT);
        context_.set_stroke_join(BL_STROKE_JOIN_MITER_BEVEL);
        context_.set_stroke_miter_limit(kMiterLimit);
    }
    ~Blend2D() { context_.end(); }
    Blend2D(const Blend2D&) = delete;
    Blend2D& operator=(const Blend2D&) = delete;

    BLContext& Context() { return context_; }
    void Flush() { context_.flush(BL_CONTEXT_FLUSH_SYNC); }

private:
    BLImage image_;
    BLContext context_;
};

template <int kBox>
const std::vector<BLPoint>& BlendPoints() {
    static const std::vector<BLPoint> points = [] {
        std::vector<BLPoint> list;
        for (CVec2 p : ShapesIn<kBox>().points) list.push_back(BLPoint(p.x, p.y));
        return list;
    }();
    return points;
}

template <int kBox>
void FillBlend2D(benchmark::State& state) {
    const std::vector<BLPoint>& points = BlendPoints<kBox>();
    Blend2D blend;
    Measure(state, "Blend2D", [&] {
        for (size_t i = 0; i < points.size(); i += kVertices)
            blend.Context().fill_polygon(&points[i], kVertices);
        blend.Flush();
    });
}

template <int kBox>
void StrokeBlend2D(benchmark::State& state) {
    const std::vector<BLPoint>& points = BlendPoints<kBox>();
    Blend2D blend;
    Measure(state, "Blend2D", [&] {
        for (size_t i = 0; i < points.size(); i += kVertices)
            blend.Context().stroke_polyline(&points[i], kVertices);
        blend.Flush();
    });
}

// kShapes discs of radii uniform in [1, kLargestRadius], wholly on the canvas.
constexpr int kLargestRadius = 64;

struct Disc {
    float cx, cy, r;
};

const std::vector<Disc>& Discs() {
    static const std::vector<Disc> discs = [] {
        std::mt19937 random(3);
        std::vector<Disc> list;
        for (int i = 0; i < kShapes; ++i) {
            const double r = 1 + Unit(random) * (kLargestRadius - 1);
            const double cx = r + Unit(random) * (kCanvasWidth - 2 * r);
            const double cy = r + Unit(random) * (kCanvasHeight - 2 * r);
            list.push_back({static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(r)});
        }
        return list;
    }();
    return discs;
}

void CirclesOurs(benchmark::State& state) {
    CSurface surface = TheCanvas().Surface();
    Measure(state, "FillSmoothCircle", [&] {
        for (const Disc& d : Discs()) surface.FillSmoothCircle({d.cx, d.cy}, d.r, kHalfCyan);
    });
}

void CirclesBlend2D(benchmark::State& state) {
    Blend2D blend;
    Measure(state, "Blend2D", [&] {
        for (const Disc& d : Discs()) blend.Context().fill_circle(d.cx, d.cy, d.r);
        blend.Flush();
    });
}
#endif

// Row texts outlive the registration: the table is printed at the end of the run.
const char* Keep(std::string text) {
    static std::deque<std::string> kept;
    kept.push_back(std::move(text));
    return kept.back().c_str();
}

// The rows of one box size, against Blend2D (when built with it), AGG and cairo. Against AGG
// and cairo the ratio is reported; against Blend2D the goal is a ratio of 1 from 64 px boxes up
// and 1 / 0.7 below, where a call's fixed cost weighs more.
#ifdef KESTROVA_BENCH_BLEND2D
constexpr double Goal(int box) { return box >= 64 ? 1.0 : 1 / 0.7; }
#endif

template <int kBox>
void RegisterFills() {
    const std::string box = std::to_string(kBox);
    const char* work = Keep("1000 random 40-vertex polygons in " + box +
                            " px boxes, FillSmoothPolygon kNonZero, kAlpha half-transparent");
#ifdef KESTROVA_BENCH_BLEND2D
    RegisterRow(
        {Keep("Fill" + box), work,
         "Blend2D fill_polygon, non-zero, SRC_OVER, synchronous, on a PRGB32 image", Goal(kBox)},
        FillOurs<kBox>, FillBlend2D<kBox>);
#endif
    RegisterRow({Keep("Fill" + box + "Agg"), work,
                 "AGG rasterizer_scanline_aa, scanline_u8, render_scanlines_aa_solid, bgra32", 0},
                FillOurs<kBox>, FillAgg<kBox>);
    RegisterRow({Keep("Fill" + box + "Cairo"), work,
                 "cairo_fill, winding, default anti-aliasing, OVER, on an ARGB32 image surface", 0},
                FillOurs<kBox>, FillCairo<kBox>);
}

template <int kBox>
void RegisterStrokes() {
    const std::string box = std::to_string(kBox);
    const char* work = Keep("the " + box +
                            " px polygons' points as open polylines, StrokePolyline CStroke(2) "
                            "butt, miter limit 4, kAlpha");
#ifdef KESTROVA_BENCH_BLEND2D
    RegisterRow(
        {Keep("Stroke" + box), work,
         "Blend2D stroke_polyline, width 2, butt, MITER_BEVEL limit 4, SRC_OVER", Goal(kBox)},
        StrokeOurs<kBox>, StrokeBlend2D<kBox>);
#endif
    RegisterRow({Keep("Stroke" + box + "Agg"), work,
                 "AGG conv_stroke width 2, butt_cap, miter_join_revert limit 4, as the fills", 0},
                StrokeOurs<kBox>, StrokeAgg<kBox>);
    RegisterRow({Keep("Stroke" + box + "Cairo"), work,
                 "cairo_stroke, width 2, CAIRO_LINE_CAP_BUTT, CAIRO_LINE_JOIN_MITER limit 4", 0},
                StrokeOurs<kBox>, StrokeCairo<kBox>);
}

}  // namespace

void RegisterSmoothRows() {
    RegisterFills<8>();
    RegisterFills<16>();
    RegisterFills<32>();
    RegisterFills<64>();
    RegisterFills<128>();
    RegisterFills<256>();
    RegisterStrokes<8>();
    RegisterStrokes<16>();
    RegisterStrokes<32>();
    RegisterStrokes<64>();
    RegisterStrokes<128>();
    RegisterStrokes<256>();
#ifdef KESTROVA_BENCH_BLEND2D
    RegisterRow(
        {"SmoothCircles", "1000 discs, r 1-64 (floats) on the canvas, FillSmoothCircle, kAlpha",
         "Blend2D fill_circle, SRC_OVER, synchronous, on a PRGB32 image", 1.0},
        CirclesOurs, CirclesBlend2D);
#endif
}
