// Fuzz target: bytes handed to the image loader through memory. Whatever they are, LoadFromMemory
// answers true with an image inside the limits or false with a reason, leaving the image it had
// as it was; a sanitizer report, a leak or an abort fails the run. A PNG is loaded a second time
// with every chunk's CRC made right, so that changed bytes reach the checks behind the CRCs (and
// the decoder, which must then say nothing on standard error: the run's logs show it if it does).
// A PNG that loads must give the pixels libspng gives when it decodes the same bytes by itself
// (when it does: it passes over some faults the loader refuses). A JPEG that loads must be one
// TurboJPEG decodes by itself without a warning, at the loaded size, to the same colours
// (CMYK and YCCK through the stored-CMYK rule, R = C × K / 255 to the nearest). A QOI that loads
// must give the pixels of SDL_image's decoder (the format's reference decoder, which reads past
// the faults the loader refuses), converted to ARGB8888 by SDL. The QOI seeds come from the
// tests' encoder (qoi_seeds.cpp, which scripts/fuzz.sh runs).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <SDL_image.h>
#include <spng.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <kestrova/image/image.h>

namespace {

[[noreturn]] void Fault(const char* what) {
    std::fputs(what, stderr);
    std::fputs("\n", stderr);
    std::abort();
}

uint32_t Big32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The bytes with the CRC of every whole chunk after the 8-byte signature rewritten.
std::vector<uint8_t> WithRightCrcs(const uint8_t* bytes, size_t size) {
    std::vector<uint8_t> copy(bytes, bytes + size);
    for (size_t at = 8; at + 12 <= size;) {
        const uint32_t length = Big32(&copy[at]);
        if (length > size - at - 12) break;
        const uint32_t crc = static_cast<uint32_t>(crc32(0, &copy[at + 4], length + 4));
        for (int i = 0; i < 4; ++i)
            copy[at + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        at += size_t{length} + 12;
    }
    return copy;
}

// SDL_image's decode of a QOI, as ARGB8888 words; empty when it refuses the bytes.
std::vector<uint32_t> SdlQoiPixels(const uint8_t* bytes, size_t size) {
    std::vector<uint32_t> pixels;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    SDL_Surface* decoded = stream ? IMG_LoadQOI_RW(stream) : nullptr;
    SDL_Surface* converted =
        decoded ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (converted) {
        for (int y = 0; y < converted->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(converted->pixels) + y * converted->pitch);
            pixels.insert(pixels.end(), row, row + converted->w);
        }
    }
    SDL_FreeSurface(converted);
    SDL_FreeSurface(decoded);
    if (stream) SDL_RWclose(stream);
    return pixels;
}

// libspng's own decode of a PNG to RGBA8, with tRNS; empty when it refuses the bytes.
std::vector<uint8_t> SpngPixels(const uint8_t* bytes, size_t size) {
    std::vector<uint8_t> pixels;
    spng_ctx* context = spng_ctx_new(0);
    if (!context) return pixels;
    size_t length = 0;
    if (spng_set_png_buffer(context, bytes, size) == 0 &&
        spng_decoded_image_size(context, SPNG_FMT_RGBA8, &length) == 0) {
        pixels.resize(length);
        if (spng_decode_image(context, pixels.data(), length, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS))
            pixels.clear();
    }
    spng_ctx_free(context);
    return pixels;
}

// TurboJPEG's own decode of a JPEG as opaque colours, and its size; empty when it refuses the
// bytes or warns about them.
std::vector<CColor> TurboJpegColours(const uint8_t* bytes, size_t size, int& width, int& height) {
    std::vector<CColor> colours;
    tjhandle decoder = tjInitDecompress();
    if (!decoder) return colours;
    int subsampling = 0, space = 0;
    // A header whose sampling factors are none of TurboJPEG's named subsamplings is refused by
    // tjDecompressHeader3 after it has told the size and colour space; tjDecompress2 decodes it.
    const bool header =
        tjDecompressHeader3(decoder, bytes, size, &width, &height, &subsampling, &space) == 0 ||
        std::strstr(tjGetErrorStr2(decoder), "subsampling") != nullptr;
    if (header && width > 0 && height > 0 && int64_t{width} * height <= CImage::kMaxPixels) {
        const bool cmyk = space == TJCS_CMYK || space == TJCS_YCCK;
        const size_t channels = cmyk ? 4 : 3;
        std::vector<uint8_t> out(static_cast<size_t>(width) * height * channels);
        if (tjDecompress2(decoder, bytes, size, out.data(), 0, 0, 0, cmyk ? TJPF_CMYK : TJPF_RGB,
                          TJFLAG_LIMITSCANS) == 0) {
            const auto times = [](int v, int k) { return (2 * v * k + 255) / 510; };
            for (size_t i = 0; i < out.size(); i += channels) {
                const uint8_t* p = &out[i];
                colours.push_back(
                    cmyk ? CColor(times(p[0], p[3]), times(p[1], p[3]), times(p[2], p[3]), 255)
                         : CColor(p[0], p[1], p[2], 255));
            }
        }
    }
    tjDestroy(decoder);
    return colours;
}

void Load(const uint8_t* bytes, size_t size) {
    CImage image;
    if (!image.Create(2, 2)) Fault("Create(2, 2) failed");
    image.pixels[1] = CColor(1, 2, 3, 4);
    const CColor* before = image.pixels;
    if (image.LoadFromMemory(bytes, size)) {
        if (image.width < 1 || image.height < 1 ||
            int64_t{image.width} * image.height > CImage::kMaxPixels || !image.pixels)
            Fault("LoadFromMemory gave an image outside the limits");
        if (*image.Error() != '\0') Fault("LoadFromMemory succeeded with a reason");
        if (size >= 8 && std::memcmp(bytes, "\x89PNG", 4) == 0) {
            const std::vector<uint8_t> rgba = SpngPixels(bytes, size);
            const size_t count = static_cast<size_t>(image.width) * image.height;
            if (rgba.size() == 4 * count)
                for (size_t i = 0; i < count; ++i)
                    if (image.pixels[i] !=
                        CColor(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]))
                        Fault("a loaded PNG's pixels differ from libspng's own decode");
        }
        if (size >= 3 && std::memcmp(bytes, "\xff\xd8\xff", 3) == 0) {
            int w = 0, h = 0;
            const std::vector<CColor> colours = TurboJpegColours(bytes, size, w, h);
            if (w != image.width || h != image.height ||
                colours.size() != static_cast<size_t>(w) * h)
                Fault("a loaded JPEG is not one TurboJPEG decodes at that size without a warning");
            for (size_t i = 0; i < colours.size(); ++i)
                if (image.pixels[i] != colours[i])
                    Fault("a loaded JPEG's pixels differ from TurboJPEG's own decode");
        }
        if (size >= 4 && std::memcmp(bytes, "qoif", 4) == 0) {
            const std::vector<uint32_t> words = SdlQoiPixels(bytes, size);
            const size_t count = static_cast<size_t>(image.width) * image.height;
            if (words.size() == count)
                for (size_t i = 0; i < count; ++i)
                    if (image.pixels[i].Word() != words[i])
                        Fault("a loaded QOI's pixels differ from SDL_image's decode");
        }
        // Every pixel is readable, and the image works as a blit source.
        CImage target;
        if (!target.Create(8, 8)) Fault("Create(8, 8) failed");
        target.Blit(image, -1, -1, CBlit().Alpha().Scale(2).FlipX());
        target.Destroy();
    } else {
        if (*image.Error() == '\0') Fault("LoadFromMemory failed without a reason");
        if (image.pixels != before || image.width != 2 || image.height != 2 ||
            image.pixels[1] != CColor(1, 2, 3, 4))
            Fault("a failed LoadFromMemory changed the image");
    }
    image.Destroy();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    Load(bytes, size);
    if (size >= 8 && std::memcmp(bytes, "\x89PNG", 4) == 0) {
        const std::vector<uint8_t> fixed = WithRightCrcs(bytes, size);
        Load(fixed.data(), fixed.size());
    }
    return 0;
}
