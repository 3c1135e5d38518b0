#include "image/image_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/sdl.h"

namespace {

bool Refuse(const char* text) {
    gSDL.SetError(text);
    return false;
}

// Writes surface to a new file at path; false, with SDL's reason, when any write or the close fails.
bool Write(SDL_Surface* surface, const std::string& path, CImageFile format) {
    SDL_RWops* stream = gSDL.RWFromFile(path.c_str(), "wb");
    if (!stream) return false;
    const int written = format == CImageFile::kBMP ? gSDL.SaveBMP_RW(surface, stream)
                                                   : gSDL.SavePNG_RW(surface, stream);
    if (written != 0) {
        const std::string reason = gSDL.GetError();  // the close may overwrite it
        gSDL.RWclose(stream);
        return Refuse(reason.c_str());
    }
    return gSDL.RWclose(stream) == 0;
}

}  // namespace

bool SaveImageFile(const CColor* pixels, int width, int height, const char* path, CImageFile format) {
    if (!path || !*path) return Refuse("no file name");
    if (!pixels || width < 1 || height < 1) return Refuse("no pixels to save");
    if (width > SDL_MAX_SINT32 / 4) return Refuse("too wide to save");
    // SDL reads the pixels and leaves them as they are.
    SDL_Surface* surface = gSDL.CreateRGBSurfaceWithFormatFrom(
        const_cast<CColor*>(pixels), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    const std::string beside = std::string(path) + ".saving";
    bool saved = Write(surface, beside, format);
    gSDL.FreeSurface(surface);
    if (saved && std::rename(beside.c_str(), path) != 0) {
        saved = Refuse(("cannot replace " + std::string(path) + ": " + std::strerror(errno)).c_str());
    }
    if (!saved) {
        const std::string reason = gSDL.GetError();
        std::remove(beside.c_str());
        gSDL.SetError(reason.c_str());
    }
    return saved;
}
