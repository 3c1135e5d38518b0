#include <kestrova/raster/save.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <kestrova/platform/sdl.h>

namespace {

// A stream that collects what an encoder writes, seeks included, in memory.
struct CMemoryFile {
    std::vector<unsigned char> bytes;
    size_t position = 0;
    bool outOfMemory = false;  // a write failed for want of memory (encoders may not notice)
};

CMemoryFile& FileOf(SDL_RWops* stream) {
    return *static_cast<CMemoryFile*>(stream->hidden.unknown.data1);
}

Sint64 MemorySize(SDL_RWops* stream) { return static_cast<Sint64>(FileOf(stream).bytes.size()); }

Sint64 MemorySeek(SDL_RWops* stream, Sint64 offset, int whence) {
    CMemoryFile& file = FileOf(stream);
    const Sint64 base = whence == RW_SEEK_SET   ? 0
                        : whence == RW_SEEK_CUR ? static_cast<Sint64>(file.position)
                                                : static_cast<Sint64>(file.bytes.size());
    // Encoders seek within what they wrote: before the start or past the end is refused.
    const Sint64 size = static_cast<Sint64>(file.bytes.size());
    if (offset < -base || offset > size - base) return -1;
    file.position = static_cast<size_t>(base + offset);
    return static_cast<Sint64>(file.position);
}

size_t MemoryRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

size_t MemoryWrite(SDL_RWops* stream, const void* data, size_t size, size_t count) {
    CMemoryFile& file = FileOf(stream);
    if (size == 0 || count == 0) return 0;
    if (count > (SIZE_MAX - file.position) / size) {
        file.outOfMemory = true;
        return 0;
    }
    const size_t length = size * count;
    // No exception may pass through the encoder (C code): want of memory is a failed write.
    try {
        if (file.position + length > file.bytes.size()) file.bytes.resize(file.position + length);
    } catch (const std::bad_alloc&) {
        file.outOfMemory = true;
        return 0;
    }
    std::memcpy(file.bytes.data() + file.position, data, length);
    file.position += length;
    return count;
}

int MemoryClose(SDL_RWops*) { return 0; }

// A failure whose reason is text.
CResult Refuse(const std::string& text) { return CResult::Failure("%s", text.c_str()); }

// A failure saying "what path: <the C library's text for error, or SDL's own text without
// one>".
CResult Fail(const char* what, const char* path, int error) {
    return Refuse(std::string(what) + " " + path + ": " +
                  (error ? std::strerror(error) : gSDL.GetError()));
}

// Writes bytes to a new file beside path, then renames it to path; on failure removes it.
CResult WriteFileBeside(const std::vector<unsigned char>& bytes, const char* path) {
    constexpr int kNames = 100;  // numbered names to try when earlier ones are taken
    std::string temporary;
    SDL_RWops* file = nullptr;
    for (int n = 1; n <= kNames && !file; ++n) {
        temporary = std::string(path) + "." + std::to_string(n) + ".tmp";
        errno = 0;
        // "x": only a file that did not exist, so that no other file is ever overwritten.
        file = gSDL.RWFromFile(temporary.c_str(), "wbx");
        if (!file && errno != EEXIST) return Fail("cannot write", path, errno);
    }
    if (!file) return Fail("cannot write", path, EEXIST);
    errno = 0;
    const bool written = gSDL.RWwrite(file, bytes.data(), 1, bytes.size()) == bytes.size();
    int error = errno;
    const bool closed = gSDL.RWclose(file) == 0;
    if (written && !closed) error = errno;
    if (!written || !closed) {
        std::remove(temporary.c_str());
        return Fail("cannot write", path, error);
    }
    if (std::rename(temporary.c_str(), path) != 0) {
        error = errno;
        std::remove(temporary.c_str());
        return Fail("cannot replace", path, error);
    }
    return CResult::Ok();
}

using Encoder = int (CSDL::*)(SDL_Surface*, SDL_RWops*, int);

CResult Save(const CColor* pixels, int width, int height, const char* path, Encoder encode) {
    if (!pixels) return Refuse("no pixels to save");
    if (!path || !*path) return Refuse("no file name to save to");
    if (width < 1 || height < 1 || width > INT_MAX / static_cast<int>(sizeof(CColor)))
        return Refuse("cannot save an image of " + std::to_string(width) + "x" +
                      std::to_string(height) + " pixels");
    // SDL reads the pixels through the surface and never writes them.
    SDL_Surface* surface = gSDL.CreateRGBSurfaceWithFormatFrom(
        const_cast<CColor*>(pixels), width, height, 32, width * static_cast<int>(sizeof(CColor)),
        SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return Refuse(gSDL.GetError());
    SDL_RWops* stream = gSDL.AllocRW();
    if (!stream) {
        const CResult failed = Refuse(gSDL.GetError());
        gSDL.FreeSurface(surface);
        return failed;
    }
    CMemoryFile memory;
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->hidden.unknown.data1 = &memory;
    stream->size = MemorySize;
    stream->seek = MemorySeek;
    stream->read = MemoryRead;
    stream->write = MemoryWrite;
    stream->close = MemoryClose;
    const bool encoded = (gSDL.*encode)(surface, stream, 0) == 0;
    // The encoder's reason, taken before the releases below can change SDL's error text.
    const std::string encoderError = gSDL.GetError();
    gSDL.FreeRW(stream);
    gSDL.FreeSurface(surface);
    if (memory.outOfMemory) return Refuse(std::string("cannot save ") + path + ": out of memory");
    if (!encoded) return Refuse(encoderError);
    // SDL_image's PNG writer answers success, with SDL's error set, when it runs out of memory
    // before it writes a byte: no file is ever empty.
    if (memory.bytes.empty())
        return Refuse(std::string("cannot save ") + path + ": nothing was encoded (" +
                      encoderError + ")");
    return WriteFileBeside(memory.bytes, path);
}

}  // namespace

CResult SaveBMP(const CColor* pixels, int width, int height, const char* path) {
    return Save(pixels, width, height, path, &CSDL::SaveBMP_RW);
}

CResult SavePNG(const CColor* pixels, int width, int height, const char* path) {
    return Save(pixels, width, height, path, &CSDL::SavePNG_RW);
}
