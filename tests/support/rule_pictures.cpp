// Writes the README's pictures of the pixel rules: each shape drawn by the toolkit on a small
// image, then shown enlarged with a grid, so every pixel a rule lights can be counted.
//
//   kestrova_rule_pictures FOLDER     writes FOLDER/rule-<name>.png
#include <cstdio>
#include <string>

#include <kestrova/geometry/point.h>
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

// The sketch enlarged kZoom times with a one-pixel grid between its pixels, written as PNG.
bool Write(const CSketch& sketch, const std::string& folder, const char* name) {
    const CImage& small = sketch.image;
    CImage big;
    if (!big.Create(small.width * kZoom + 1, small.height * kZoom + 1)) return false;
    big.Clear(kGrid);
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x)
            big.FillRect(x * kZoom + 1, y * kZoom + 1, kZoom - 1, kZoom - 1, small.GetPixel(x, y));
    const std::string path = folder + "/rule-" + name + ".png";
    const bool saved = big.SavePNG(path.c_str());
    if (!saved) std::fprintf(stderr, "%s: %s\n", path.c_str(), big.Error());
    big.Destroy();
    return saved;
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
    return ok ? 0 : 1;
}
