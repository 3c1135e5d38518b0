// Writes the README's pictures of the pixel rules: each shape drawn by the toolkit on a small
// image, then shown enlarged with a grid, so every pixel a rule lights can be counted.
//
//   kestrova_rule_pictures FOLDER     writes FOLDER/rule-<name>.png
#include <cstdio>
#include <string>

#include <kestrova/geometry/path.h>
#include <kestrova/geometry/point.h>
#include <kestrova/geometry/stroke.h>
#include <kestrova/geometry/vec2.h>
#include <kestrova/image/image.h>

namespace {

constexpr int kZoom = 12;  // screen pixels per pixel of the small image
constexpr CColor kPaper{250, 250, 250, 255};
constexpr CColor kGrid{215, 215, 222, 255};
constexpr CColor kInk{30, 90, 200, 255};
constexpr CColor kSecond{235, 140, 30, 255};

// A small image to draw a rule on, its pixels paper-coloured.
struct CSketch {
    CImage image;

    CSketch(int width, int height) {
        image.Create(width, height);
        image.Clear(kPaper);
    }
    ~CSketch() { image.Destroy(); }
};

// The sketch enlarged zoom times into big, with a one-pixel grid between its pixels: the small
// pixel (x, y) fills the square from (x·zoom + 1, y·zoom + 1), zoom − 1 wide.
bool Enlarge(const CSketch& sketch, int zoom, CImage& big) {
    const CImage& small = sketch.image;
    if (!big.Create(small.width * zoom + 1, small.height * zoom + 1)) return false;
    big.Clear(kGrid);
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x)
            big.FillRect(x * zoom + 1, y * zoom + 1, zoom - 1, zoom - 1, small.GetPixel(x, y));
    return true;
}

// big written as FOLDER/rule-NAME.png, then released.
bool Save(CImage& big, const std::string& folder, const char* name) {
    const std::string path = folder + "/rule-" + name + ".png";
    const bool saved = big.SavePNG(path.c_str());
    if (!saved) std::fprintf(stderr, "%s: %s\n", path.c_str(), big.Error());
    big.Destroy();
    return saved;
}

// The sketch enlarged kZoom times with its grid, written as PNG.
bool Write(const CSketch& sketch, const std::string& folder, const char* name) {
    CImage big;
    return Enlarge(sketch, kZoom, big) && Save(big, folder, name);
}

// Where a point of the small image lies on its enlargement: a pixel edge at integer x falls on
// the grid line x·zoom, whose middle is x·zoom + ½.
CVec2 Enlarged(CVec2 p, int zoom) { return {p.x * float(zoom) + 0.5f, p.y * float(zoom) + 0.5f}; }

// A triangle and a disc, at scale zoom (1: the small image's own pixels), for the coverage
// picture.
CPath CoverageShapes(int zoom) {
    const float z = float(zoom);
    return CPath()
        .MoveTo(Enlarged({0.6f, 6.4f}, zoom))
        .LineTo(Enlarged({5.3f, 0.7f}, zoom))
        .LineTo(Enlarged({6.9f, 5.8f}, zoom))
        .Close()
        .AddCircle(Enlarged({10.5f, 3.5f}, zoom), 2.8f * z);
}

// The coverage picture: each pixel of the small image shaded by its coverage of the shapes and
// labelled with the coverage byte, the shapes' outline drawn over the enlargement.
bool WriteCoverage(const std::string& folder) {
    constexpr int kBigZoom = 28;  // room for three digits of the built-in font in a pixel
    // The coverage bytes, as the alpha of white put down under kReplace on transparent black.
    CSketch coverage(14, 7);
    coverage.image.Clear(CColor(0, 0, 0, 0));
    coverage.image.FillPath(CoverageShapes(1), CFillRule::kNonZero, CColor(255, 255, 255, 255));
    // The same shapes in ink, mixed into the paper by their coverage.
    CSketch sketch(14, 7);
    sketch.image.SetBlend(CBlend::kAlpha);
    sketch.image.FillPath(CoverageShapes(1), CFillRule::kNonZero, kInk);

    CImage big;
    if (!Enlarge(sketch, kBigZoom, big)) return false;
    for (int y = 0; y < sketch.image.height; ++y)
        for (int x = 0; x < sketch.image.width; ++x) {
            const int byte = coverage.image.GetPixel(x, y).a;
            if (byte == 0) continue;
            char label[4];
            std::snprintf(label, sizeof label, "%d", byte);
            const int w = CSurface::TextWidth(label);
            big.DrawText(x * kBigZoom + 1 + (kBigZoom - 1 - w) / 2, y * kBigZoom + 11, label,
                         byte > 128 ? kPaper : CColor(40, 40, 48, 255));
        }
    big.SetBlend(CBlend::kAlpha);
    big.StrokePath(CoverageShapes(kBigZoom), CStroke(2), kSecond);
    return Save(big, folder, "coverage");
}

// The stroke picture: the three caps on a horizontal line, the three joins on a turn, each
// 3 pixels wide in ink; its centre line and vertices over the enlargement.
bool WriteStroke(const std::string& folder) {
    const CLineCap caps[] = {CLineCap::kButt, CLineCap::kSquare, CLineCap::kRound};
    const CLineJoin joins[] = {CLineJoin::kMiter, CLineJoin::kBevel, CLineJoin::kRound};
    auto line = [](int i) {
        return CPath().MoveTo({float(i * 11 + 3), 4.5f}).LineTo({float(i * 11 + 8), 4.5f});
    };
    auto turn = [](int i) {
        const float x = float(i * 11);
        return CPath().MoveTo({x + 1.5f, 17.5f}).LineTo({x + 5.25f, 10.25f}).LineTo({x + 9, 17.5f});
    };
    CSketch sketch(33, 20);
    sketch.image.SetBlend(CBlend::kAlpha);
    for (int i = 0; i < 3; ++i) {
        sketch.image.StrokePath(line(i), CStroke(3).Cap(caps[i]), kInk);
        sketch.image.StrokePath(turn(i), CStroke(3).Join(joins[i]), kInk);
    }
    CImage big;
    if (!Enlarge(sketch, kZoom, big)) return false;
    big.SetBlend(CBlend::kAlpha);
    for (int i = 0; i < 3; ++i)
        for (const CPath& path : {line(i), turn(i)}) {
            CPath enlarged;
            const auto& points = path.Points();
            for (size_t k = 0; k < points.size(); ++k) {
                const CVec2 p = Enlarged({float(points[k].x), float(points[k].y)}, kZoom);
                k == 0 ? enlarged.MoveTo(p) : enlarged.LineTo(p);
                big.FillSmoothCircle(p, 3, kSecond);
            }
            big.StrokePath(enlarged, CStroke(1.5f), kSecond);
        }
    return Save(big, folder, "stroke");
}

// The transformed blit picture: one 6 × 5 sprite of four colours turned 25° about its centre and
// scaled 1.75 times, sampled nearest, bilinear, and bilinear with smooth edges, side by side; over
// the enlargement the image's parallelogram, and a dot on every pixel centre that maps inside it.
bool WriteTransform(const std::string& folder) {
    CImage sprite;
    if (!sprite.Create(6, 5)) return false;
    const CColor colours[] = {kInk, kSecond, CColor(40, 170, 90, 255), CColor(200, 50, 60, 255)};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) sprite.pixels[y * 6 + x] = colours[(x > 2) + 2 * (y > 2)];
    constexpr int kPanel = 15;
    const CTransform turn = CTransform().Scale(1.75f, 1.75f, 3, 2.5f).Rotate(25, 3, 2.5f);
    const CTransform looks[] = {turn, turn.Bilinear(), turn.Bilinear().SmoothEdge()};
    CSketch sketch(3 * kPanel, 13);
    sketch.image.SetBlend(CBlend::kAlpha);
    for (int i = 0; i < 3; ++i)
        sketch.image.BlitTransformed(sprite, i * kPanel + 4, 4, looks[i], CBlit().Alpha());
    CImage big;
    const bool made = Enlarge(sketch, kZoom, big);
    sprite.Destroy();
    if (!made) return false;
    big.SetBlend(CBlend::kAlpha);
    for (int i = 0; i < 3; ++i) {
        const double* m = turn.m;
        const float u[] = {0, 6, 6, 0}, v[] = {0, 0, 5, 5};
        CPath outline;
        for (int k = 0; k < 4; ++k) {
            const float x = float(i * kPanel + 4 + m[0] * u[k] + m[1] * v[k] + m[2]);
            const float y = float(4 + m[3] * u[k] + m[4] * v[k] + m[5]);
            k == 0 ? outline.MoveTo(Enlarged({x, y}, kZoom))
                   : outline.LineTo(Enlarged({x, y}, kZoom));
        }
        big.StrokePath(outline.Close(), CStroke(1.5f), CColor(30, 30, 40, 255));
    }
    // A dot where the nearest panel drew: the centres that map inside.
    for (int y = 0; y < sketch.image.height; ++y)
        for (int x = 0; x < kPanel; ++x)
            if (sketch.image.GetPixel(x, y) != kPaper)
                big.FillSmoothCircle(Enlarged({x + 0.5f, y + 0.5f}, kZoom), 1.5f, kPaper);
    return Save(big, folder, "transform");
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = true;

    {  // A line and its reverse: both end points lit, ties rounding towards the second.
        CSketch s(19, 5);
        s.image.DrawLine(0, 0, 8, 4, kInk);
        s.image.DrawLine(18, 4, 10, 0, kSecond);
        ok &= Write(s, folder, "line");
    }
    {  // FillRect(1, 1, 6, 3) and DrawRect(9, 1, 6, 3): the half-open area and its border.
        CSketch s(16, 5);
        s.image.FillRect(1, 1, 6, 3, kInk);
        s.image.DrawRect(9, 1, 6, 3, kSecond);
        ok &= Write(s, folder, "rect");
    }
    {  // FillCircle and DrawCircle of radius 4, then radius 0, 1 and 2.
        CSketch s(33, 11);
        s.image.FillCircle(5, 5, 4, kInk);
        s.image.DrawCircle(15, 5, 4, kSecond);
        s.image.FillCircle(21, 5, 0, kInk);
        s.image.FillCircle(24, 5, 1, kInk);
        s.image.FillCircle(29, 5, 2, kInk);
        ok &= Write(s, folder, "circle");
    }
    {  // FillEllipse and DrawEllipse of semi-axes 6 and 3.
        CSketch s(29, 9);
        s.image.FillEllipse(7, 4, 6, 3, kInk);
        s.image.DrawEllipse(21, 4, 6, 3, kSecond);
        ok &= Write(s, folder, "ellipse");
    }
    {  // Two triangles sharing an edge: every pixel of the square lit once, none twice.
        CSketch s(10, 8);
        s.image.FillTriangle(1, 1, 9, 1, 1, 7, kInk);
        s.image.FillTriangle(9, 1, 9, 7, 1, 7, kSecond);
        ok &= Write(s, folder, "triangle");
    }
    {  // One self-crossing star under each fill rule.
        CSketch s(27, 12);
        const CPoint left[] = {{6, 0}, {10, 11}, {0, 4}, {12, 4}, {2, 11}};
        const CPoint right[] = {{20, 0}, {24, 11}, {14, 4}, {26, 4}, {16, 11}};
        s.image.FillPolygon(left, 5, CFillRule::kEvenOdd, kInk);
        s.image.FillPolygon(right, 5, CFillRule::kNonZero, kSecond);
        ok &= Write(s, folder, "polygon");
    }
    // The anti-aliased pictures: each pixel's coverage of a triangle and a disc, with their
    // outline; two triangles sharing an edge, added in white (no seam) and blended with kAlpha
    // (the black shows through along the edge); the caps and joins of a stroke.
    ok &= WriteCoverage(folder);
    ok &= WriteTransform(folder);
    {
        CSketch s(19, 8);
        s.image.Clear(CColor(0, 0, 0, 255));
        const CColor white(255, 255, 255, 255);
        for (const int x : {1, 10}) {
            const float x0 = float(x), x1 = float(x + 8);
            const CVec2 first[] = {{x0, 1}, {x1, 1}, {x0, 7}};
            const CVec2 second[] = {{x1, 1}, {x1, 7}, {x0, 7}};
            s.image.SetBlend(x == 1 ? CBlend::kAdd : CBlend::kAlpha);
            s.image.FillSmoothPolygon(first, 3, CFillRule::kNonZero, white);
            s.image.FillSmoothPolygon(second, 3, CFillRule::kNonZero, white);
        }
        ok &= Write(s, folder, "seam");
    }
    ok &= WriteStroke(folder);
    return ok ? 0 : 1;
}
