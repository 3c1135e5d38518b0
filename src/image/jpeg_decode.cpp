#include "image/jpeg_decode.h"

#include <turbojpeg.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include <kestrova/platform/sdl.h>

namespace {

// The warning libjpeg gives when its source runs out of bytes, wherever that happens.
constexpr char kDataEnds[] = "Premature end of JPEG file";

// The byte order of an ARGB8888 word in memory.
constexpr int kArgbBytes = SDL_BYTEORDER == SDL_LIL_ENDIAN ? TJPF_BGRA : TJPF_ARGB;

// Stored (inverted) C, M, Y, K bytes in place of each pixel, turned into the pixel's opaque
// colour by the rule of DecodeJpeg.
void CmykToColours(CColor* pixels, int64_t count) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(pixels);
    for (int64_t i = 0; i < count; ++i, bytes += 4) {
        const unsigned k = bytes[3];
        const auto times = [k](unsigned v) { return (v * k + 127) / 255; };
        pixels[i] = CColor(times(bytes[0]), times(bytes[1]), times(bytes[2]), 255);
    }
}

// The bytes of a stream: a memory stream's own, or a file's read into data.
class CJpegBytes {
public:
    CResult Take(SDL_RWops* stream) {
        if (stream->type == SDL_RWOPS_MEMORY_RO || stream->type == SDL_RWOPS_MEMORY) {
            start = stream->hidden.mem.base;
            size = static_cast<size_t>(stream->hidden.mem.stop - stream->hidden.mem.base);
            return CResult::Ok();
        }
        const Sint64 length = gSDL.RWsize(stream);
        if (length < 0) return CResult::Failure("cannot read the JPEG file: unknown size");
        if (length > SDL_MAX_SINT32) return CResult::Failure("too large: more than 2 GiB of data");
        size = static_cast<size_t>(length);
        data.reset(new (std::nothrow) unsigned char[size]);
        if (!data) return CResult::Failure("out of memory for %zu bytes of JPEG data", size);
        if (gSDL.RWseek(stream, 0, RW_SEEK_SET) != 0 ||
            gSDL.RWread(stream, data.get(), 1, size) != size)
            return CResult::Failure("cannot read the JPEG file: %s", gSDL.GetError());
        start = data.get();
        return CResult::Ok();
    }

    const unsigned char* start = nullptr;
    size_t size = 0;

private:
    std::unique_ptr<unsigned char[]> data;
};

}  // namespace

CResult DecodeJpeg(SDL_RWops* stream, int components, CColor* pixels, int width, int height) {
    CJpegBytes bytes;
    if (const CResult taken = bytes.Take(stream); !taken) return taken;
    tjhandle decoder = tjInitDecompress();
    if (!decoder) return CResult::Failure("out of memory to decode the JPEG image");
    const bool cmyk = components == 4;
    // Every warning stops the decoder (a file cut short would otherwise be filled with made-up
    // data); a progressive file may not have more than 500 scans.
    const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
    const int status = tjDecompress2(
        decoder, bytes.start, bytes.size, reinterpret_cast<unsigned char*>(pixels), width,
        width * static_cast<int>(sizeof(CColor)), height, cmyk ? TJPF_CMYK : kArgbBytes, flags);
    CResult result = CResult::Ok();
    if (status != 0) {
        const char* words = tjGetErrorStr2(decoder);
        result =
            CResult::Failure("%s JPEG: cannot decode the image: %s",
                             std::strcmp(words, kDataEnds) == 0 ? "truncated" : "corrupt", words);
    }
    tjDestroy(decoder);
    if (result && cmyk) CmykToColours(pixels, int64_t{width} * height);
    return result;
}
