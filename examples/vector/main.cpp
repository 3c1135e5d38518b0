// Vector: anti-aliased drawing in floating point. An analogue clock (a face with rounded ticks,
// round-capped hands and a centre disc), a line chart (a thick polyline with round joins over a
// rounded panel, the area under it translucent), a pie chart, a ring gauge and a star filled
// under the even-odd rule with its outline stroked. Everything is drawn under kAlpha, so the
// partly covered pixels at the edges mix with what lies below.
//
// The clock runs on the frame count, not on the wall clock: it starts at 10:08:30 and gains a
// second every 30 frames, so the same run draws the same frames.
#include <SDL.h>  // on platforms that need it, this renames main for SDL's entry library

#include <cmath>
#include <cstdio>
#include <vector>

#include <kestrova/app/pacing.h>
#include <kestrova/app/run.h>
#include <kestrova/app/system.h>
#include <kestrova/geometry/path.h>
#include <kestrova/geometry/stroke.h>
#include <kestrova/geometry/vec2.h>
#include <kestrova/raster/color.h>
#include <kestrova/raster/screen.h>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFramesPerSecond = 30;
constexpr float kPi = 3.14159265358979f;
constexpr float kQuarter = kPi / 2;

constexpr CColor kBackground{16, 20, 28, 255};
constexpr CColor kPanel{36, 42, 56, 255};
constexpr CColor kPanelEdge{70, 80, 100, 255};
constexpr CColor kLabel{170, 180, 200, 255};
constexpr CColor kFace{236, 238, 242, 255};
constexpr CColor kRim{40, 110, 200, 255};
constexpr CColor kTick{40, 44, 56, 255};
constexpr CColor kHand{30, 34, 44, 255};
constexpr CColor kSecondHand{220, 50, 50, 255};
constexpr CColor kGridLine{70, 80, 100, 255};
constexpr CColor kLine{240, 150, 40, 255};
constexpr CColor kUnderLine{240, 150, 40, 64};
constexpr CColor kSlices[] = {
    {40, 110, 200, 255}, {240, 150, 40, 255}, {70, 200, 110, 255}, {220, 70, 120, 255}};
constexpr CColor kTrack{60, 68, 88, 255};
constexpr CColor kGauge{70, 200, 110, 255};
constexpr CColor kStar{250, 210, 70, 255};
constexpr CColor kStarEdge{250, 250, 250, 255};

// A point r pixels from centre at angle a (radians, clockwise from the 12 o'clock direction).
CVec2 Polar(CVec2 centre, float r, float a) {
    return {centre.x + r * std::sin(a), centre.y - r * std::cos(a)};
}

// A rounded panel with its label above its bottom edge, its outline a 1.5-pixel stroke.
void Panel(float x, float y, float w, float h, const char* label) {
    gScreen.FillRoundedRect(x, y, w, h, 12, kPanel);
    gScreen.StrokePath(CPath().AddRoundedRect(x + 0.75f, y + 0.75f, w - 1.5f, h - 1.5f, 11.25f),
                       CStroke(1.5f), kPanelEdge);
    gScreen.DrawText(int(x + w / 2) - CSurface::TextWidth(label) / 2, int(y + h) - 16, label,
                     kLabel);
}

// The clock at its time in seconds past midnight (a fraction moves the second hand smoothly).
void Clock(CVec2 centre, float radius, double seconds) {
    // The face ends under the rim: were both edges at the same radius, a pixel of that edge
    // would show some of the face through the rim's partial coverage.
    gScreen.FillSmoothCircle(centre, radius - 3, kFace);
    gScreen.FillRing(centre, radius - 6, radius, kRim);

    // 60 ticks: every fifth a longer and thicker one for the hour, all with round ends.
    const CStroke minuteTick = CStroke(2).Cap(CLineCap::kRound);
    const CStroke hourTick = CStroke(5).Cap(CLineCap::kRound);
    for (int i = 0; i < 60; ++i) {
        const float a = float(i) * kPi / 30;
        const bool hour = i % 5 == 0;
        gScreen.StrokeLine(Polar(centre, radius - 14, a),
                           Polar(centre, radius - (hour ? 30 : 19), a),
                           hour ? hourTick : minuteTick, kTick);
    }

    const double s = std::fmod(seconds, 60);
    const double m = std::fmod(seconds / 60, 60);
    const double h = std::fmod(seconds / 3600, 12);
    const CStroke hourHand = CStroke(9).Cap(CLineCap::kRound);
    const CStroke minuteHand = CStroke(6).Cap(CLineCap::kRound);
    const CStroke secondHand = CStroke(2.5f).Cap(CLineCap::kRound);
    const float ha = float(h / 12 * 2 * kPi), ma = float(m / 60 * 2 * kPi),
                sa = float(s / 60 * 2 * kPi);
    gScreen.StrokeLine(Polar(centre, -12, ha), Polar(centre, radius * 0.5f, ha), hourHand, kHand);
    gScreen.StrokeLine(Polar(centre, -16, ma), Polar(centre, radius * 0.75f, ma), minuteHand,
                       kHand);
    gScreen.StrokeLine(Polar(centre, -22, sa), Polar(centre, radius - 16, sa), secondHand,
                       kSecondHand);
    gScreen.FillSmoothCircle(centre, 7, kSecondHand);
    gScreen.FillSmoothCircle(centre, 2.5f, kFace);
}

// A line chart of a slowly moving wave inside the box (x, y, w, h): the grid, the area under the
// line in translucent colour, then the line, 3.5 pixels wide with round joins and caps.
void Chart(float x, float y, float w, float h, int frame) {
    for (int i = 0; i <= 4; ++i) {
        // A 1-pixel line on a row's middle covers that row alone, sharp.
        const float gy = std::floor(y + h * float(i) / 4) + 0.5f;
        gScreen.StrokeLine({x, gy}, {x + w, gy}, CStroke(1), kGridLine);
    }
    constexpr int kCount = 13;
    std::vector<CVec2> points;
    for (int i = 0; i < kCount; ++i) {
        const float t = float(i) + float(frame) / 20;
        const float value = 0.5f + 0.3f * std::sin(t * 0.9f) + 0.15f * std::sin(t * 2.3f + 1);
        points.push_back({x + w * float(i) / (kCount - 1), y + h * (1 - value)});
    }
    CPath area;
    area.MoveTo({x, y + h});
    for (const CVec2 p : points) area.LineTo(p);
    area.LineTo({x + w, y + h}).Close();
    gScreen.FillPath(area, CFillRule::kNonZero, kUnderLine);
    gScreen.StrokePolyline(points.data(), kCount, false,
                           CStroke(3.5f).Join(CLineJoin::kRound).Cap(CLineCap::kRound), kLine);
}

// A pie chart of four shares turning slowly, each slice drawn on its own (neighbours share
// their edges).
void Pie(CVec2 centre, float radius, int frame) {
    const float shares[] = {0.38f, 0.27f, 0.2f, 0.15f};
    float start = -kQuarter + float(frame) * 0.01f;
    for (int i = 0; i < 4; ++i) {
        const float sweep = shares[i] * 2 * kPi;
        gScreen.FillPie(centre, radius, start, sweep, kSlices[i]);
        start += sweep;
    }
}

// A ring gauge: the track, then the part filled so far (a ring's sector, a path of two arcs)
// with round ends.
void Gauge(CVec2 centre, float inner, float outer, float fraction) {
    gScreen.FillRing(centre, inner, outer, kTrack);
    const float mid = (inner + outer) / 2;
    const CPath arc = CPath().ArcTo(centre, mid, mid, -kQuarter, fraction * 2 * kPi);
    gScreen.StrokePath(arc, CStroke(outer - inner).Cap(CLineCap::kRound), kGauge);
}

// A five-pointed star drawn in one stroke: its centre is covered twice, so the even-odd rule
// leaves it open; its outline stroked with miter joins.
void Star(CVec2 centre, float radius) {
    std::vector<CVec2> points;
    for (int i = 0; i < 5; ++i) points.push_back(Polar(centre, radius, float(i * 2) * 2 * kPi / 5));
    gScreen.FillSmoothPolygon(points.data(), 5, CFillRule::kEvenOdd, kStar);
    gScreen.StrokePolyline(points.data(), 5, true, CStroke(1.5f), kStarEdge);
}

void DrawScene(int frame) {
    gScreen.Clear(kBackground);
    gScreen.SetBlend(CBlend::kAlpha);

    Panel(10, 10, 300, 460, "a clock");
    const int seconds = 10 * 3600 + 8 * 60 + 30 + frame / kFramesPerSecond;
    Clock({160, 200}, 130, seconds + double(frame % kFramesPerSecond) / kFramesPerSecond);
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", seconds / 3600 % 24, seconds / 60 % 60,
                  seconds % 60);
    gScreen.DrawText(160 - CSurface::TextWidth(time, 3) / 2, 372, time, kLabel, 3);

    Panel(320, 10, 310, 220, "a line chart");
    Chart(345, 30, 260, 150, frame);

    Panel(320, 240, 310, 230, "pie, ring, even-odd star");
    Pie({385, 320}, 52, frame);
    Gauge({565, 320}, 34, 48, 0.7f);
    Star({475, 395}, 44);

    gScreen.SetBlend(CBlend::kReplace);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (!gRun.Start(argc, argv)) return CRun::kRefusedStatus;
    gScreen.Create("Kestrova: vector", kWidth, kHeight, CWindowOptions());
    gScreen.CreateFramebuffer();
    CFrameLimiter limiter(kFramesPerSecond);

    for (int frame = 0; gRun.Running(); ++frame) {
        DrawScene(frame);
        gScreen.Present();
        limiter.Wait();
        gSystem.PollEvents();
    }

    const int status = gRun.Finish();
    gScreen.Destroy();
    return status;
}
