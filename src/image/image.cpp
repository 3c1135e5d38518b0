/*
 * Loads images from files or memory, creates blank ones and saves them. Both ways of loading end
 * in Decode, which reads the header, checks the size, allocates and calls the format's decoder. A
 * new array reaches the image only through Adopt, once everything that can fail is done, so a
 * failed load or create leaves the previous pixels in place. Fail and Answer keep the reason for
 * the caller.
 */
#include <kestrova/image/image.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include <kestrova/platform/sdl.h>
#include <kestrova/raster/save.h>
#include "image/bmp_decode.h"
#include "image/image_header.h"
#include "image/jpeg_decode.h"
#include "image/png_decode.h"
#include "image/qoi_decode.h"
#include "raster/pixel_memory.h"

namespace {

// Whether width × height is a size an image may have.
bool Allowed(int64_t width, int64_t height) {
    // Dividing the limit instead of multiplying the sides keeps huge declared sizes from
    // overflowing int64_t. With a limit of 10 and a height of 3, 10 / 3 gives 3: a width of 3
    // passes (9 pixels), 4 does not (12).
    return width >= 1 && height >= 1 && width <= CImage::kMaxPixels / height;
}

// What path names when it exists and is not a regular file ("a folder", "a named pipe" ...);
// null for a regular file, or a path that is not there, which opening then reports.
const char* NotAFile(const char* path) {
    namespace fs = std::filesystem;
    // With an error_code, status reports trouble through the type instead of throwing. It follows
    // symbolic links, so a link to a folder counts as a folder.
    std::error_code error;
    switch (fs::status(path, error).type()) {
        case fs::file_type::directory: return "a folder";
        case fs::file_type::fifo: return "a named pipe";
        case fs::file_type::socket: return "a socket";
        case fs::file_type::character:
        case fs::file_type::block: return "a device";
        case fs::file_type::unknown: return "neither a file nor a folder";
        default: return nullptr;
    }
}

}  // namespace

static_assert(CImage::kPixelAlignment == kPixelArrayAlignment);

CImage::CImage(CImage&& other) noexcept { Take(other); }

CImage& CImage::operator=(CImage&& other) noexcept {
    // Moving an image onto itself would otherwise free its array and take nothing back.
    if (this != &other) {
        Destroy();
        Take(other);
    }
    return *this;
}

CImage::~CImage() { Destroy(); }

// Expects this image to own no array, since the old pointer is overwritten without being freed.
// The base assignment carries over the pointer and size; other is then emptied, or both
// destructors would free the same array.
void CImage::Take(CImage& other) {
    static_cast<CSurface&>(*this) = other;
    reason = std::move(other.reason);
    other.reason.clear();
    other.pixels = nullptr;
    other.width = 0;
    other.height = 0;
    other.ResetClip();
}

bool CImage::Fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    reason = CResult::FormatReason(format, args);
    va_end(args);
    return false;
}

// Success overwrites the reason too, so the text of an earlier failure does not linger.
bool CImage::Answer(const CResult& result) {
    reason = result.Error();
    return static_cast<bool>(result);
}

// Takes ownership of array, which is null or comes from NewPixels, and must not be the one already
// held, as that is freed first. The clip is reset last, when the new size is in place.
void CImage::Adopt(CColor* array, int w, int h) {
    DeletePixels(pixels);
    pixels = array;
    width = w;
    height = h;
    ResetClip();
}

bool CImage::Create(int w, int h) {
    if (!Allowed(w, h))
        return Fail("size %d x %d outside 1 x 1 ... %lld pixels", w, h,
                    static_cast<long long>(kMaxPixels));
    const int64_t count = int64_t{w} * h;
    CColor* array = NewPixels(w, h);
    if (!array) return Fail("out of memory for %d x %d pixels", w, h);
    std::memset(static_cast<void*>(array), 0, static_cast<size_t>(count) * sizeof(CColor));
    Adopt(array, w, h);
    return Answer(CResult::Ok());
}

void CImage::Destroy() { Adopt(nullptr, 0, 0); }

bool CImage::Load(const char* path) {
    if (!path) return Fail("cannot open a file without a name");
    // Before opening: a folder would open and read as no bytes, a named pipe would wait for a
    // writer.
    if (const char* kind = NotAFile(path)) return Fail("not a file: %s is %s", path, kind);
    SDL_RWops* stream = gSDL.RWFromFile(path, "rb");
    if (!stream) return Fail("cannot open %s: %s", path, gSDL.GetError());
    const bool loaded = Decode(stream);
    gSDL.RWclose(stream);
    return loaded;
}

bool CImage::LoadFromMemory(const void* bytes, size_t size) {
    if (!bytes || size == 0) return Fail("empty: no bytes");
    // SDL takes the size as an int: 2147483647 bytes still fit, one more would not.
    if (size > static_cast<size_t>(SDL_MAX_SINT32))
        return Fail("too large: more than 2 GiB of data");
    SDL_RWops* stream = gSDL.RWFromConstMem(bytes, static_cast<int>(size));
    if (!stream) return Fail("cannot open the bytes: %s", gSDL.GetError());
    const bool loaded = Decode(stream);
    gSDL.RWclose(stream);
    return loaded;
}

bool CImage::Decode(SDL_RWops* stream) {
    if (gSDL.RWsize(stream) == 0) return Fail("empty: the file has no bytes");
    CImageHeader header{};
    if (const CResult read = ReadImageHeader(stream, header); !read) return Answer(read);
    const char* name = FormatName(header.format);
    if (header.width < 1 || header.height < 1)
        return Fail("no pixels: the %s header declares %lld x %lld", name,
                    static_cast<long long>(header.width), static_cast<long long>(header.height));
    // Checked before the array is allocated: a few header bytes can declare 4294967295 x
    // 4294967295.
    if (!Allowed(header.width, header.height))
        return Fail("too large: the %s header declares %lld x %lld, more than %lld pixels", name,
                    static_cast<long long>(header.width), static_cast<long long>(header.height),
                    static_cast<long long>(kMaxPixels));
    // Straight into a new array of the declared size, kept only when the whole file is good; a
    // BMP's headers are read whole first.
    CBmpLayout layout;
    if (header.format == CImageFormat::kBMP)
        if (const CResult read = ReadBmpLayout(stream, layout); !read) return Answer(read);
    const int w = static_cast<int>(header.width), h = static_cast<int>(header.height);
    CColor* array = NewPixels(w, h);
    if (!array) return Fail("out of memory for a %s image of %d x %d", name, w, h);
    CResult decoded = CResult::Ok();
    switch (header.format) {
        case CImageFormat::kPNG: decoded = DecodePng(stream, array); break;
        case CImageFormat::kBMP: decoded = DecodeBmp(stream, layout, array); break;
        case CImageFormat::kJPEG:
            decoded = DecodeJpeg(stream, header.components, array, w, h);
            break;
        case CImageFormat::kQOI: decoded = DecodeQoi(stream, int64_t{w} * h, array); break;
    }
    // The decoder may have filled part of the array before failing; the image does not hold it
    // yet, so it has to be freed here.
    if (!decoded) {
        DeletePixels(array);
        return Answer(decoded);
    }
    Adopt(array, w, h);
    return Answer(CResult::Ok());
}

bool CImage::SaveBMP(const char* path) {
    // The leading :: picks the free function over this member of the same name. A null path is
    // spelt out because %s needs a string.
    if (const CResult saved = ::SaveBMP(pixels, width, height, path); !saved)
        return Fail("cannot save %s: %s", path ? path : "(null)", saved.Error());
    return Answer(CResult::Ok());
}

bool CImage::SavePNG(const char* path) {
    if (const CResult saved = ::SavePNG(pixels, width, height, path); !saved)
        return Fail("cannot save %s: %s", path ? path : "(null)", saved.Error());
    return Answer(CResult::Ok());
}
