#include <SDL_image.h>
#include <pixman.h>
#include <spng.h>
#include <turbojpeg.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <kestrova/image/image.h>
#include <kestrova/raster/screen.h>

#include "pair.h"
#include "qoi_encoder.h"
#include "rows.h"
#include "targets.h"

namespace {

constexpr int kSprites = 1000;
constexpr int kSide = 32;
constexpr CColor kKey{255, 0, 255, 255};

// Where the sprites go: wholly on the screen, the same places for both sides.
const std::vector<Line>& Places() {
    // Only x0 and y0 of each line are used, as a sprite's top left corner. The limits leave room
    // for the sprite: at x = 608 it covers columns 608 to 639.
    static const auto places = RandomLines(kSprites, 3, 0, kWidth - kSide, 0, kHeight - kSide);
    return places;
}

// The distance² of (x, y) from the sprite's centre.
int Distance2(int x, int y) {
    // The centre lies between pixels, at 15.5, so coordinates are doubled to stay in integers and
    // the result is four times the squared distance in pixels. (0, 0) gives 31² + 31² = 1922, (15,
    // 15) gives 2.
    return (2 * x - kSide + 1) * (2 * x - kSide + 1) + (2 * y - kSide + 1) * (2 * y - kSide + 1);
}

// A ball: coloured inside the circle, the key outside.
CColor KeyedPixel(int x, int y) {
    // In the doubled units kSide² is a radius of 16 pixels. Blue is 90 inside the ball and 255 in
    // the key, so no ball pixel can be mistaken for the key; red peaks at 226 and green falls no
    // lower than 45.
    return Distance2(x, y) <= kSide * kSide ? CColor(40 + 6 * x, 200 - 5 * y, 90, 255) : kKey;
}

// A soft ball: opaque in the middle, fading out to transparent corners.
CColor AlphaPixel(int x, int y) {
    const int d = Distance2(x, y);
    // Full opacity reaches 10 pixels from the centre (d = 400) and zero begins at 16 (d = 1024),
    // with a linear fall in d between them: (28, 18) has d = 25² + 5² = 650 and alpha 255 · 374 /
    // 624 = 152.
    const int alpha = d <= 400             ? 255
                      : d >= kSide * kSide ? 0
                                           : 255 * (kSide * kSide - d) / (kSide * kSide - 400);
    return CColor(40 + 6 * x, 200 - 5 * y, 90, alpha);
}

// The function pointer picks the cached image, and every pointer other than KeyedPixel shares the
// alpha one. A third pixel function would need an image of its own, or it would get whatever was
// built there first.
CImage& Sprite(CColor (*pixel)(int, int)) {
    static CImage keyed, alpha;
    CImage& image = pixel == KeyedPixel ? keyed : alpha;
    if (!image.pixels) {
        image.Create(kSide, kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) image.pixels[y * kSide + x] = pixel(x, y);
    }
    return image;
}

void KeyOurs(benchmark::State& state) {
    const CImage& sprite = Sprite(KeyedPixel);
    const CBlit keyed = CBlit().Key(kKey);
    for (auto _ : state) {
        for (const Line& p : Places()) gScreen.Blit(sprite, p.x0, p.y0, keyed);
        benchmark::ClobberMemory();
    }
}

// SDL's software blit with a colour key, between ARGB8888 surfaces, the sprite's blend mode
// SDL_BLENDMODE_NONE (with blending on, SDL takes a far slower path).
void KeyTheirs(benchmark::State& state) {
    const CImage& sprite = Sprite(KeyedPixel);
    // The surface borrows the sprite's pixels without copying them, so freeing it below leaves the
    // sprite intact for later runs.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(sprite.pixels, kSide, kSide, 32,
                                                             kSide * 4, SDL_PIXELFORMAT_ARGB8888);
    // SDL wants the key as a pixel in the surface's own format, hence the packed word.
    SDL_SetColorKey(source, SDL_TRUE, kKey.Word());
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_Surface* target = Reference().surface;
    for (auto _ : state) {
        for (const Line& p : Places()) {
            // SDL_BlitSurface writes the clipped rectangle back into its argument, so each sprite
            // gets a fresh one.
            SDL_Rect place{p.x0, p.y0, kSide, kSide};
            SDL_BlitSurface(source, nullptr, target, &place);
        }
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(source);
    if (!ReferenceDrewAndClear()) state.SkipWithError("SDL drew nothing");
}

void AlphaOurs(benchmark::State& state) {
    const CImage& sprite = Sprite(AlphaPixel);
    const CBlit alpha = CBlit().Alpha();
    for (auto _ : state) {
        for (const Line& p : Places()) gScreen.Blit(sprite, p.x0, p.y0, alpha);
        benchmark::ClobberMemory();
    }
}

// pixman's OVER from a premultiplied a8r8g8b8 sprite onto an a8r8g8b8 array laid out as ours.
void AlphaTheirs(benchmark::State& state) {
    std::vector<uint32_t> premultiplied(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const CColor c = AlphaPixel(x, y);
            // OVER adds the source to the target scaled by 1 − alpha and doesn't multiply the
            // source itself, so the colours must carry their alpha beforehand. This is done once,
            // outside the timing.
            premultiplied[y * kSide + x] =
                CColor(MulDiv255(c.r, c.a), MulDiv255(c.g, c.a), MulDiv255(c.b, c.a), c.a).Word();
        }
    const Words words;
    // Both pixman images point into arrays owned by this function, which must therefore outlive
    // them; the unrefs below release only the images.
    pixman_image_t* source =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, premultiplied.data(), kSide * 4);
    pixman_image_t* target =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, words.data(), kWidth * 4);
    for (auto _ : state) {
        for (const Line& p : Places())
            pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, target, 0, 0, 0, 0, p.x0,
                                     p.y0, kSide, kSide);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(source);
    pixman_image_unref(target);
}

// Where the sprites go at a scale: wholly on the screen.
const std::vector<Line>& ScaledPlaces(int scale) {
    static const auto two = RandomLines(kSprites, 5, 0, kWidth - 2 * kSide, 0, kHeight - 2 * kSide);
    static const auto three =
        RandomLines(kSprites, 7, 0, kWidth - 3 * kSide, 0, kHeight - 3 * kSide);
    return scale == 2 ? two : three;
}

// The keyed ball drawn as an opaque sprite (its key pixels copied like the rest).
template <int kScale>
void ScaledOurs(benchmark::State& state) {
    const CImage& sprite = Sprite(KeyedPixel);
    const CBlit scaled = CBlit().Scale(kScale);
    for (auto _ : state) {
        for (const Line& p : ScaledPlaces(kScale)) gScreen.Blit(sprite, p.x0, p.y0, scaled);
        benchmark::ClobberMemory();
    }
}

// SDL's scaled blit between ARGB8888 surfaces, SDL_BLENDMODE_NONE on the sprite (its fast path:
// the same format and no blending).
template <int kScale>
void ScaledTheirs(benchmark::State& state) {
    const CImage& sprite = Sprite(KeyedPixel);
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(sprite.pixels, kSide, kSide, 32,
                                                             kSide * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_Surface* target = Reference().surface;
    for (auto _ : state) {
        for (const Line& p : ScaledPlaces(kScale)) {
            SDL_Rect place{p.x0, p.y0, kSide * kScale, kSide * kScale};
            SDL_BlitScaled(source, nullptr, target, &place);
        }
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(source);
    if (!ReferenceDrewAndClear()) state.SkipWithError("SDL drew nothing");
}

CImage& Picture() {
    static CImage picture;
    if (!picture.pixels) {
        picture.Create(kWidth, kHeight);
        // The product is unsigned and wraps modulo 2^32. As the multiplier is odd, no two pixels
        // get the same product: i = 2 gives 1013904226.
        for (int i = 0; i < kWidth * kHeight; ++i)
            picture.pixels[i] = CColor(static_cast<Uint32>(i * 2654435761u));
    }
    return picture;
}

void OpaqueOurs(benchmark::State& state) {
    const CImage& picture = Picture();
    for (auto _ : state) {
        gScreen.Blit(picture, 0, 0);
        benchmark::ClobberMemory();
    }
}

void OpaqueTheirs(benchmark::State& state) {
    const CImage& picture = Picture();
    const Words words;
    for (auto _ : state) {
        std::memcpy(words.data(), picture.pixels, Words::size() * sizeof(Uint32));
        benchmark::ClobberMemory();
    }
}

// A width x height RGBA PNG in memory, as SDL_image writes one: smooth gradients with a little
// noise (640 x 480: the same file as before).
std::vector<unsigned char> MakePng(int width, int height) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    Uint32 seed = 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            static_cast<Uint32*>(surface->pixels)[int64_t{y} * width + x] =
                CColor(x * kWidth / width / 3, y * kHeight / height / 2,
                       (x + y) / 5 + ((seed >> 16) & 7), 255)
                    .Word();
        }
    std::vector<unsigned char> file(static_cast<size_t>(width) * height * 5 + (1 << 20));
    SDL_RWops* stream = SDL_RWFromMem(file.data(), static_cast<int>(file.size()));
    IMG_SavePNG_RW(surface, stream, 0);
    file.resize(static_cast<size_t>(SDL_RWtell(stream)));
    SDL_RWclose(stream);
    SDL_FreeSurface(surface);
    return file;
}

// The 640 x 480 PNG.
const std::vector<unsigned char>& PngFile() {
    static const auto bytes = MakePng(kWidth, kHeight);
    return bytes;
}

// The 4096 x 4096 PNG.
const std::vector<unsigned char>& BigPngFile() {
    static const auto bytes = MakePng(4096, 4096);
    return bytes;
}

void LoadOurs(benchmark::State& state, const std::vector<unsigned char>& file) {
    CImage image;
    for (auto _ : state) {
        if (!image.LoadFromMemory(file.data(), file.size())) state.SkipWithError(image.Error());
        benchmark::ClobberMemory();
    }
    image.Destroy();
}

// libspng alone: the file decoded to RGBA8 into a new buffer, the one before released once the
// new one is whole, as a loader keeps the image it had until the new one is good (and as
// LoadFromMemory does: the memory is then handed out and given back alike on both sides).
void LoadSpng(benchmark::State& state, const std::vector<unsigned char>& file) {
    void* kept = nullptr;
    for (auto _ : state) {
        spng_ctx* context = spng_ctx_new(0);
        spng_set_png_buffer(context, file.data(), file.size());
        size_t size = 0;
        void* pixels = nullptr;
        int status = spng_decoded_image_size(context, SPNG_FMT_RGBA8, &size);
        if (status == 0) pixels = std::malloc(size);
        if (pixels)
            status = spng_decode_image(context, pixels, size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
        if (status != 0 || !pixels) state.SkipWithError("libspng failed");
        spng_ctx_free(context);
        benchmark::DoNotOptimize(pixels);
        benchmark::ClobberMemory();
        std::free(kept);
        kept = pixels;
    }
    std::free(kept);
}

void LoadSpngOurs(benchmark::State& state) { LoadOurs(state, PngFile()); }
void LoadSpngTheirs(benchmark::State& state) { LoadSpng(state, PngFile()); }
void LoadBigSpngOurs(benchmark::State& state) { LoadOurs(state, BigPngFile()); }
void LoadBigSpngTheirs(benchmark::State& state) { LoadSpng(state, BigPngFile()); }

// A 640 x 480 JPEG of the PNG's picture, as TurboJPEG writes one: 4:2:0, quality 90.
const std::vector<unsigned char>& JpegFile() {
    static const std::vector<unsigned char> bytes = [] {
        std::vector<unsigned char> rgb;
        Uint32 seed = 1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                seed = seed * 1103515245u + 12345u;
                rgb.insert(rgb.end(),
                           {static_cast<unsigned char>(x / 3), static_cast<unsigned char>(y / 2),
                            static_cast<unsigned char>((x + y) / 5 + ((seed >> 16) & 7))});
            }
        tjhandle compressor = tjInitCompress();
        unsigned char* file = nullptr;
        unsigned long size = 0;
        tjCompress2(compressor, rgb.data(), kWidth, 0, kHeight, TJPF_RGB, &file, &size, TJSAMP_420,
                    90, 0);
        std::vector<unsigned char> out(file, file + size);
        tjFree(file);
        tjDestroy(compressor);
        return out;
    }();
    return bytes;
}

void LoadJpegOurs(benchmark::State& state) { LoadOurs(state, JpegFile()); }

// TurboJPEG alone: the file decoded to B, G, R, A into a new buffer, the one before released
// once the new one is whole, as LoadSpng does; a handle made and destroyed each time, as the
// loader does.
void LoadJpegTheirs(benchmark::State& state) {
    const std::vector<unsigned char>& file = JpegFile();
    void* kept = nullptr;
    for (auto _ : state) {
        tjhandle decoder = tjInitDecompress();
        void* pixels = std::malloc(size_t{kWidth} * kHeight * 4);
        if (!pixels ||
            tjDecompress2(decoder, file.data(), file.size(), static_cast<unsigned char*>(pixels),
                          kWidth, 0, kHeight, TJPF_BGRA, 0) != 0)
            state.SkipWithError("TurboJPEG failed");
        tjDestroy(decoder);
        benchmark::DoNotOptimize(pixels);
        benchmark::ClobberMemory();
        std::free(kept);
        kept = pixels;
    }
    std::free(kept);
}

void LoadPngOurs(benchmark::State& state) {
    const auto& file = PngFile();
    CImage image;
    for (auto _ : state) {
        if (!image.LoadFromMemory(file.data(), file.size())) state.SkipWithError(image.Error());
        benchmark::ClobberMemory();
    }
    image.Destroy();
}

// A kWidth x kHeight QOI of noise, one RGB chunk a pixel and an RGBA chunk every 16th: the most
// bytes a pixel for the chunk walk.
const std::vector<unsigned char>& QoiFile() {
    static const auto bytes = [] {
        std::vector<unsigned char> out = {'q', 'o', 'i', 'f'};
        for (const int v : {kWidth, kHeight})
            for (int shift = 24; shift >= 0; shift -= 8) out.push_back((v >> shift) & 255);
        out.push_back(4);
        out.push_back(0);
        uint32_t seed = 1;
        for (int i = 0; i < kWidth * kHeight; ++i) {
            seed = seed * 1103515245u + 12345u;
            const unsigned char r = seed >> 24, g = seed >> 16, b = seed >> 8;
            if (i % 16 == 0)
                out.insert(out.end(), {0xFF, r, g, b, static_cast<unsigned char>(seed)});
            else
                out.insert(out.end(), {0xFE, r, g, b});
        }
        out.insert(out.end(), {0, 0, 0, 0, 0, 0, 0, 1});
        return out;
    }();
    return bytes;
}

// A kWidth x kHeight QOI of the chunks a picture gives, encoded by the tests' encoder: gradients
// with a little noise (small and luma differences, index hits), flat bands (runs) and a
// translucent corner (RGBA chunks).
const std::vector<unsigned char>& QoiPictureFile() {
    static const auto bytes = [] {
        uint32_t seed = 1;
        return qoi_encoder::Encode(kWidth, kHeight, [&seed](int64_t i) {
            const int x = static_cast<int>(i % kWidth), y = static_cast<int>(i / kWidth);
            if (y % 60 < 12) return CColor(30, 60, 90);
            seed = seed * 1103515245u + 12345u;
            const int noise = static_cast<int>(seed >> 29);
            return CColor(x / 3 + noise, y / 2, (x + y) / 5 + noise / 2,
                          x >= kWidth - 80 && y >= kHeight - 80 ? 128 + (x & 15) : 255);
        });
    }();
    return bytes;
}

// A kWidth x kHeight 16-bit BMP of noise, 5-6-5 bit fields after a 40-byte header.
const std::vector<unsigned char>& Bmp565File() {
    static const auto bytes = [] {
        std::vector<unsigned char> out;
        const auto put = [&out](uint32_t v, int count) {
            for (int i = 0; i < count; ++i) out.push_back((v >> (8 * i)) & 255);
        };
        const uint32_t data = kWidth * kHeight * 2, offset = 14 + 40 + 12;
        out = {'B', 'M'};
        put(offset + data, 4), put(0, 4), put(offset, 4);
        put(40, 4), put(kWidth, 4), put(kHeight, 4), put(1, 2), put(16, 2), put(3, 4);
        put(data, 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
        put(0xF800, 4), put(0x07E0, 4), put(0x001F, 4);
        uint32_t seed = 1;
        for (int i = 0; i < kWidth * kHeight; ++i) {
            seed = seed * 1103515245u + 12345u;
            put(seed >> 16, 2);
        }
        return out;
    }();
    return bytes;
}

void LoadQoiOurs(benchmark::State& state) { LoadOurs(state, QoiFile()); }
void LoadQoiPictureOurs(benchmark::State& state) { LoadOurs(state, QoiPictureFile()); }
void LoadBmp565Ours(benchmark::State& state) { LoadOurs(state, Bmp565File()); }

// SDL_image's decoder and SDL's conversion to ARGB8888, the bytes unchecked.
void LoadSdl(benchmark::State& state, const std::vector<unsigned char>& file,
             SDL_Surface* (*decode)(SDL_RWops*)) {
    for (auto _ : state) {
        SDL_RWops* stream = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
        SDL_Surface* decoded = decode(stream);
        SDL_Surface* converted =
            decoded ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        if (!converted) state.SkipWithError("SDL_image failed");
        SDL_FreeSurface(converted);
        SDL_FreeSurface(decoded);
        SDL_RWclose(stream);
        benchmark::ClobberMemory();
    }
}

void LoadPngTheirs(benchmark::State& state) { LoadSdl(state, PngFile(), IMG_LoadPNG_RW); }
void LoadQoiTheirs(benchmark::State& state) { LoadSdl(state, QoiFile(), IMG_LoadQOI_RW); }
void LoadQoiPictureTheirs(benchmark::State& state) {
    LoadSdl(state, QoiPictureFile(), IMG_LoadQOI_RW);
}
void LoadBmp565Theirs(benchmark::State& state) { LoadSdl(state, Bmp565File(), IMG_LoadBMP_RW); }

}  // namespace

void RegisterImageRows() {
    RegisterRow({"SpritesKey", "1000 32 x 32 sprites, Blit with a colour key",
                 "SDL_BlitSurface with a colour key, SDL_BLENDMODE_NONE, ARGB8888 surfaces", 0.7},
                KeyOurs, KeyTheirs);
    RegisterRow({"SpritesAlpha", "1000 32 x 32 sprites, Blit with per-pixel alpha (exact)",
                 "pixman_image_composite32 PIXMAN_OP_OVER, premultiplied a8r8g8b8", 1.0},
                AlphaOurs, AlphaTheirs);
    RegisterRow({"SpritesScale2", "1000 32 x 32 sprites, opaque Blit at scale 2",
                 "SDL_BlitScaled, SDL_BLENDMODE_NONE, ARGB8888 surfaces", 0.7},
                ScaledOurs<2>, ScaledTheirs<2>);
    RegisterRow({"SpritesScale3", "1000 32 x 32 sprites, opaque Blit at scale 3",
                 "SDL_BlitScaled, SDL_BLENDMODE_NONE, ARGB8888 surfaces", 0.7},
                ScaledOurs<3>, ScaledTheirs<3>);
    RegisterRow({"BlitScreen", "one opaque Blit of a 640 x 480 image onto the screen",
                 "memcpy of the same 1.2 MB", 1.1},
                OpaqueOurs, OpaqueTheirs);
    RegisterRow({"LoadPng", "LoadFromMemory of a 640 x 480 RGBA PNG (every chunk checked)",
                 "IMG_LoadPNG_RW and SDL_ConvertSurfaceFormat to ARGB8888, unchecked", 1.6},
                LoadPngOurs, LoadPngTheirs);
    RegisterRow({"LoadPngSpng", "LoadFromMemory of a 640 x 480 RGBA PNG (every chunk checked)",
                 "libspng: spng_decode_image to RGBA8 into a new buffer", 1.1},
                LoadSpngOurs, LoadSpngTheirs);
    RegisterRow({"LoadPngSpngBig", "LoadFromMemory of a 4096 x 4096 RGBA PNG (every chunk checked)",
                 "libspng: spng_decode_image to RGBA8 into a new buffer", 1.1},
                LoadBigSpngOurs, LoadBigSpngTheirs);
    RegisterRow({"LoadJpeg", "LoadFromMemory of a 640 x 480 4:2:0 JPEG (every warning a refusal)",
                 "TurboJPEG: tjDecompress2 to BGRA into a new buffer", 1.05},
                LoadJpegOurs, LoadJpegTheirs);
    RegisterRow({"LoadQoi",
                 "LoadFromMemory of a 640 x 480 QOI of RGB and RGBA chunks (decoded in the walk "
                 "that checks them)",
                 "IMG_LoadQOI_RW and SDL_ConvertSurfaceFormat to ARGB8888, unchecked", 1.0},
                LoadQoiOurs, LoadQoiTheirs);
    RegisterRow({"LoadQoiPicture",
                 "LoadFromMemory of a 640 x 480 QOI of every chunk kind, as a picture gives",
                 "IMG_LoadQOI_RW and SDL_ConvertSurfaceFormat to ARGB8888, unchecked", 1.0},
                LoadQoiPictureOurs, LoadQoiPictureTheirs);
    RegisterRow({"LoadBmp565", "LoadFromMemory of a 640 x 480 5-6-5 BMP (exact scaling)",
                 "IMG_LoadBMP_RW and SDL_ConvertSurfaceFormat to ARGB8888", 0},
                LoadBmp565Ours, LoadBmp565Theirs);
}
