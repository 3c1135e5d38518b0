/*
 * Pairs functions that draw with gScreen.BlitTransformed with functions that do the same job by
 * other means, and hands the pairs to RegisterRow. Each function prepares its images and maps
 * first, repeats only the drawing in the state loop, then releases what it made. Both sides take
 * their pixels and positions from the same function-local statics, which are built on first use
 * and kept for the rest of the run. The output goes to separate places: gScreen, a Words array
 * owned by the pixman function, or the Reference() surface. OpenTargets must therefore have run
 * before the functions that use gScreen or Reference().
 */
#include <SDL2_rotozoom.h>
#include <pixman.h>

#include <cmath>
#include <vector>

#include <kestrova/image/image.h>
#include <kestrova/raster/screen.h>
#include <kestrova/raster/transform.h>

#include "pair.h"
#include "rows.h"
#include "targets.h"

// Transformed blits against pixman's transformed composite and SDL2_gfx's rotozoom: rotated
// sprites (nearest and bilinear), a picture scaled up, a large picture shrunk by the area
// filter. Both sides draw with per-pixel alpha (OVER) where the row says so, from the same
// pixels (premultiplied for pixman, as it takes them).

namespace {

constexpr int kSprites = 1000;
constexpr int kSide = 32;
// 32·√2 is about 45.25, hence 46. The even difference from kSide leaves a whole 7 pixels on each
// side of the sprite, which the pixman offset relies on.
constexpr int kBox = 46;  // a turned 32 × 32 sprite's bounding square (32·√2 rounded up)
constexpr double kPi = 3.14159265358979323846;

// The corner is that of the unturned sprite, so code that draws a larger turned image has to shift
// it to keep the centre at (x + 16, y + 16).
struct Placed {
    int x, y;       // where the unturned sprite's corner lies
    float degrees;  // the turn about its centre
};

// Sprites wholly on the screen however they turn, each at its own angle.
const std::vector<Placed>& Places() {
    static const std::vector<Placed> places = [] {
        std::vector<Placed> out;
        // The margin is (46 − 32) / 2 + 1 = 8. A corner at x = 8 puts the bounding square's left
        // edge at 1, and the largest corner, 640 − 32 − 8 = 600, puts its right edge at 593 + 46 =
        // 639, so no turn needs clipping.
        const int margin = (kBox - kSide) / 2 + 1;
        for (const Line& l : RandomLines(kSprites, 11, margin, kWidth - kSide - margin, margin,
                                         kHeight - kSide - margin))
            out.push_back({l.x0, l.y0, static_cast<float>((l.x1 * 7 + l.y1) % 360)});
        return out;
    }();
    return places;
}

// A soft ball with stripes, opaque in the middle and fading to transparent corners.
CColor SpritePixel(int x, int y) {
    // Distances are doubled to stay in integers, because the centre of a 32 pixel side lies
    // between pixels 15 and 16. In these units 400 is a radius of 10 pixels and 32² = 1024 a
    // radius of 16. Pixel (31, 15) has dx = 31, dy = −1 and d = 962, so its alpha is 255 · 62 /
    // 624 = 25.
    const int dx = 2 * x - kSide + 1, dy = 2 * y - kSide + 1, d = dx * dx + dy * dy;
    const int alpha = d <= 400             ? 255
                      : d >= kSide * kSide ? 0
                                           : 255 * (kSide * kSide - d) / (kSide * kSide - 400);
    return CColor(40 + 6 * x, (x + y) % 8 < 4 ? 220 : 60, 90 + 4 * y, alpha);
}

// Filled on the first call, with a null pixels pointer as the sign that it is still empty. Rows
// are packed without padding, which is why callers can pass kSide * 4 as the stride in bytes.
const CImage& Sprite() {
    static CImage image;
    if (!image.pixels) {
        image.Create(kSide, kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) image.pixels[y * kSide + x] = SpritePixel(x, y);
    }
    return image;
}

// pixels premultiplied, as pixman's a8r8g8b8 takes them.
std::vector<uint32_t> Premultiplied(const CColor* pixels, size_t count) {
    // Works on a copy because the same sprite also goes to BlitTransformed and SDL with its
    // colours not multiplied by alpha.
    std::vector<uint32_t> out(count);
    for (size_t i = 0; i < count; ++i) {
        const CColor c = pixels[i];
        out[i] = CColor(MulDiv255(c.r, c.a), MulDiv255(c.g, c.a), MulDiv255(c.b, c.a), c.a).Word();
    }
    return out;
}

// The filter is a template argument so that each instantiation is a plain function of the state,
// as RegisterRow is given.
template <CFilter kFilter>
void TurnedOurs(benchmark::State& state) {
    const CImage& sprite = Sprite();
    // Maps are built before the timed loop, so only the blits are measured. They are in the order
    // of Places(), and index i must keep meaning the same sprite in both.
    std::vector<CTransform> maps;
    for (const Placed& p : Places())
        maps.push_back(CTransform().Rotate(p.degrees, kSide / 2, kSide / 2).WithFilter(kFilter));
    const CBlit alpha = CBlit().Alpha();
    for (auto _ : state) {
        for (size_t i = 0; i < maps.size(); ++i)
            gScreen.BlitTransformed(sprite, Places()[i].x, Places()[i].y, maps[i], alpha);
        // Makes the compiler treat the pixels written as observed, so it can't drop or merge the
        // drawing of successive iterations.
        benchmark::ClobberMemory();
    }
}

// pixman: the sprite's inverse turn as its transform, composited OVER onto the turned
// sprite's bounding square, repeat none (transparent outside).
template <pixman_filter_t kFilter>
void TurnedPixman(benchmark::State& state) {
    const CImage& sprite = Sprite();
    // pixman_image_create_bits keeps the pointer it is given and doesn't copy or free the pixels,
    // so this vector must outlive source, just as words must outlive target.
    auto premultiplied = Premultiplied(sprite.pixels, kSide * kSide);
    pixman_image_t* source =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, premultiplied.data(), kSide * 4);
    pixman_image_set_filter(source, kFilter, nullptr, 0);
    const Words words;
    pixman_image_t* target =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, words.data(), kWidth * 4);
    std::vector<pixman_transform_t> maps;
    for (const Placed& p : Places()) {
        // Box point b ↦ R(−θ)·(b − box centre) + sprite centre.
        const double t = p.degrees * kPi / 180, c = std::cos(t), s = std::sin(t);
        // pixman maps target points back to source points, hence the inverse turn. Expanding c·(bx
        // − h) + s·(by − h) + m gives the first row, and −s·(bx − h) + c·(by − h) + m the second,
        // with h = 23 and m = 16. At 0 degrees the shift is 16 − 23 = −7, so box column 7 reads
        // sprite column 0. At 90 degrees x = by − 7 and y = 39 − bx.
        const double h = kBox / 2.0, m = kSide / 2.0;
        pixman_transform_t map;
        pixman_transform_init_identity(&map);
        map.matrix[0][0] = pixman_double_to_fixed(c);
        map.matrix[0][1] = pixman_double_to_fixed(s);
        map.matrix[0][2] = pixman_double_to_fixed(m - c * h - s * h);
        map.matrix[1][0] = pixman_double_to_fixed(-s);
        map.matrix[1][1] = pixman_double_to_fixed(c);
        map.matrix[1][2] = pixman_double_to_fixed(m + s * h - c * h);
        maps.push_back(map);
    }
    // Moves the box 7 pixels up and left of the sprite's corner, so its centre, 23 pixels in,
    // falls on the sprite's centre at 16. It must agree with h and m in the maps above.
    const int offset = (kBox - kSide) / 2;
    for (auto _ : state) {
        for (size_t i = 0; i < maps.size(); ++i) {
            // All sprites share one source image, so its transform has to be replaced before each
            // composite; that cost is part of the measured time.
            pixman_image_set_transform(source, &maps[i]);
            pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, target, 0, 0, 0, 0,
                                     Places()[i].x - offset, Places()[i].y - offset, kBox, kBox);
        }
        benchmark::ClobberMemory();
    }
    pixman_image_unref(source);
    pixman_image_unref(target);
}

// SDL2_gfx: each sprite turned smoothly into a new surface (counter-clockwise degrees), then
// blended onto the target with SDL_BlitSurface, the new surface freed.
void TurnedGfx(benchmark::State& state) {
    const CImage& sprite = Sprite();
    // The surface borrows the sprite's pixels. Freeing it below leaves them alone, and the static
    // image stays usable by the other rows.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(sprite.pixels, kSide, kSide, 32,
                                                             kSide * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_BLEND);
    SDL_Surface* target = Reference().surface;
    for (auto _ : state) {
        for (const Placed& p : Places()) {
            // The angle is negated because rotozoomSurface turns counter-clockwise, opposite to
            // the direction of p.degrees.
            SDL_Surface* turned = rotozoomSurface(source, -p.degrees, 1.0, SMOOTHING_ON);
            SDL_SetSurfaceBlendMode(turned, SDL_BLENDMODE_BLEND);
            // The size of the new surface varies with the angle, so it is placed by its centre:
            // one 46 pixels wide starts at p.x + 16 − 23 = p.x − 7. The rectangle is made afresh
            // for each sprite because SDL_BlitSurface writes the clipped result back into it.
            SDL_Rect place{p.x + kSide / 2 - turned->w / 2, p.y + kSide / 2 - turned->h / 2,
                           turned->w, turned->h};
            SDL_BlitSurface(turned, nullptr, target, &place);
            SDL_FreeSurface(turned);
        }
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(source);
    if (!ReferenceDrewAndClear()) state.SkipWithError("SDL2_gfx drew nothing");
}

// An opaque picture of width × height: gradients with a little noise.
const CImage& Picture(int width, int height) {
    static CImage small, large;
    // Only the width selects the image, and the size is fixed by the first call. That serves the
    // two sizes used here, 640 × 480 and 1920 × 1080; another width would share large and get
    // whatever size was made first.
    CImage& image = width == kWidth ? small : large;
    if (!image.pixels) {
        image.Create(width, height);
        Uint32 seed = 7;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // A linear congruential step that wraps modulo 2³², so the fixed seed gives the
                // same noise in every run. Four of its bits are XORed into blue, which changes
                // only the low four bits and keeps the value within 0 to 255. The first step from
                // 7 gives 12 in those bits, so pixel (0, 0) has blue 12.
                seed = seed * 1103515245u + 12345u;
                image.pixels[y * width + x] =
                    CColor(x * 255 / width, y * 255 / height, (x + y) % 256 ^ ((seed >> 16) & 15));
            }
    }
    return image;
}

void ScaleUpOurs(benchmark::State& state) {
    const CImage& picture = Picture(kWidth, kHeight);
    // The scaled picture would be 960 × 720, so the 640 × 480 screen shows only its top left part,
    // about 427 × 320 source pixels. The pixman side covers the same part.
    const CTransform map = CTransform().Scale(1.5f, 1.5f).Bilinear();
    for (auto _ : state) {
        gScreen.BlitTransformed(picture, 0, 0, map);
        benchmark::ClobberMemory();
    }
}

// pixman: the inverse scale 2/3, bilinear, PIXMAN_OP_SRC onto the whole 640 × 480 target.
void ScaleUpPixman(benchmark::State& state) {
    const CImage& picture = Picture(kWidth, kHeight);
    // The picture goes in without Premultiplied because opaque colours are unchanged by it. The
    // cast relies on a CColor having the memory layout of an a8r8g8b8 word.
    pixman_image_t* source = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, kWidth, kHeight, reinterpret_cast<uint32_t*>(picture.pixels), kWidth * 4);
    pixman_transform_t map;
    pixman_transform_init_scale(&map, pixman_double_to_fixed(1 / 1.5),
                                pixman_double_to_fixed(1 / 1.5));
    pixman_image_set_transform(source, &map);
    pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    const Words words;
    pixman_image_t* target =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, words.data(), kWidth * 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, target, 0, 0, 0, 0, 0, 0, kWidth,
                                 kHeight);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(source);
    pixman_image_unref(target);
}

constexpr int kLargeW = 1920, kLargeH = 1080;

void ShrinkOurs(benchmark::State& state) {
    const CImage& picture = Picture(kLargeW, kLargeH);
    const CTransform map = CTransform().Scale(0.25f, 0.25f).Area();
    for (auto _ : state) {
        gScreen.BlitTransformed(picture, 0, 0, map);
        benchmark::ClobberMemory();
    }
}

// pixman: the inverse scale 4 with a separable convolution of box kernels (reconstruction and
// sampling), PIXMAN_OP_SRC onto 480 × 270 pixels of the target.
void ShrinkPixman(benchmark::State& state) {
    const CImage& picture = Picture(kLargeW, kLargeH);
    pixman_image_t* source =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kLargeW, kLargeH,
                                 reinterpret_cast<uint32_t*>(picture.pixels), kLargeW * 4);
    pixman_transform_t map;
    pixman_transform_init_scale(&map, pixman_int_to_fixed(4), pixman_int_to_fixed(4));
    pixman_image_set_transform(source, &map);
    int count = 0;
    // No subsample bits means one set of weights per axis. That is enough at a scale of exactly 4,
    // where each target pixel's centre x + ½ maps to 4x + 2 and so has the same fraction.
    pixman_fixed_t* params = pixman_filter_create_separable_convolution(
        &count, pixman_int_to_fixed(4), pixman_int_to_fixed(4), PIXMAN_KERNEL_BOX,
        PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 0, 0);
    pixman_image_set_filter(source, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, count);
    // pixman_image_set_filter has taken its own copy of the parameters, so the array can go before
    // the first composite.
    free(params);
    const Words words;
    pixman_image_t* target =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, words.data(), kWidth * 4);
    for (auto _ : state) {
        // 1920 / 4 by 1080 / 4 is 480 × 270, the whole shrunk picture; the rest of the target
        // isn't touched.
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, target, 0, 0, 0, 0, 0, 0,
                                 kLargeW / 4, kLargeH / 4);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(source);
    pixman_image_unref(target);
}

// The identity map against Blit itself: the same sprites at the same places, unturned, with
// per-pixel alpha.
void IdentityOurs(benchmark::State& state) {
    const CImage& sprite = Sprite();
    const CTransform identity;
    const CBlit alpha = CBlit().Alpha();
    for (auto _ : state) {
        for (const Placed& p : Places()) gScreen.BlitTransformed(sprite, p.x, p.y, identity, alpha);
        benchmark::ClobberMemory();
    }
}

// Uses the same corners as IdentityOurs and ignores the stored angles, so the two differ only in
// the call that draws.
void IdentityBlit(benchmark::State& state) {
    const CImage& sprite = Sprite();
    const CBlit alpha = CBlit().Alpha();
    for (auto _ : state) {
        for (const Placed& p : Places()) gScreen.Blit(sprite, p.x, p.y, alpha);
        benchmark::ClobberMemory();
    }
}

}  // namespace

void RegisterTransformRows() {
    // Nothing in the types ties a CFilter to a pixman filter, so the two template arguments of a
    // row have to be kept matching by hand.
    RegisterRow({"TurnNearest", "1000 32 x 32 sprites turned by random angles, nearest, alpha",
                 "pixman_image_composite32 OVER, PIXMAN_FILTER_NEAREST, the inverse turn", 0.8},
                TurnedOurs<CFilter::kNearest>, TurnedPixman<PIXMAN_FILTER_NEAREST>);
    RegisterRow({"TurnBilinear", "the same sprites, bilinear, alpha",
                 "pixman_image_composite32 OVER, PIXMAN_FILTER_BILINEAR, the inverse turn", 0.8},
                TurnedOurs<CFilter::kBilinear>, TurnedPixman<PIXMAN_FILTER_BILINEAR>);
    RegisterRow({"TurnGfx", "the same sprites, bilinear, alpha",
                 "SDL2_gfx rotozoomSurface (smooth) + SDL_BlitSurface (blend) per sprite", 0.2},
                TurnedOurs<CFilter::kBilinear>, TurnedGfx);
    RegisterRow({"ScaleUp", "a 640 x 480 picture scaled 1.5 times, bilinear, onto the screen",
                 "pixman_image_composite32 SRC, PIXMAN_FILTER_BILINEAR, inverse scale 2/3", 0.8},
                ScaleUpOurs, ScaleUpPixman);
    RegisterRow(
        {"ShrinkArea", "a 1920 x 1080 picture shrunk to 480 x 270, area filter",
         "pixman_image_composite32 SRC, SEPARABLE_CONVOLUTION of box kernels, scale 4", 1.0},
        ShrinkOurs, ShrinkPixman);
    RegisterRow({"Identity", "1000 32 x 32 sprites, BlitTransformed with the identity, alpha",
                 "CSurface::Blit of the same sprites at the same places, alpha", 1.05},
                IdentityOurs, IdentityBlit);
}
