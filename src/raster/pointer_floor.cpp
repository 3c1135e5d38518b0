#include "raster/pointer_floor.h"

#include <kestrova/platform/sdl.h>

namespace {

// The window point of the event being queued, noted by the first watch for the second. SDL
// calls the watches of one event one after the other, under its lock, so one note serves every
// presenter: a watch notes, and takes, only the events of its own window.
struct CNote {
    bool taken = true;
    Uint32 windowID = 0;
    Uint32 type = 0;
    Sint32 x = 0, y = 0;
};
CNote gNote;

// The position fields of a pointer event, or null when it has none SDL converts.
Sint32* PositionOf(SDL_Event* event, Sint32** y, Uint32* windowID) {
    switch (event->type) {
        case SDL_MOUSEMOTION:
            *y = &event->motion.y;
            *windowID = event->motion.windowID;
            return &event->motion.x;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            *y = &event->button.y;
            *windowID = event->button.windowID;
            return &event->button.x;
        default: return nullptr;
    }
}

bool OwnWindow(const CPresenter& presenter, Uint32 windowID) {
    return presenter.Window() && windowID == gSDL.GetWindowID(presenter.Window());
}

int NoteWindowPoint(void* userdata, SDL_Event* event) {
    Sint32* y = nullptr;
    Uint32 windowID = 0;
    Sint32* x = PositionOf(event, &y, &windowID);
    if (x && OwnWindow(*static_cast<CPresenter*>(userdata), windowID))
        gNote = CNote{false, windowID, event->type, *x, *y};
    return 1;
}

int WriteFloorPixel(void* userdata, SDL_Event* event) {
    const CPresenter& presenter = *static_cast<CPresenter*>(userdata);
    Sint32* y = nullptr;
    Uint32 windowID = 0;
    Sint32* x = PositionOf(event, &y, &windowID);
    if (!x || gNote.taken || gNote.type != event->type || gNote.windowID != windowID ||
        !OwnWindow(presenter, windowID))
        return 1;
    gNote.taken = true;
    int pixelX = 0, pixelY = 0;
    presenter.WindowToPixel(gNote.x, gNote.y, &pixelX, &pixelY);
    *x = pixelX;
    *y = pixelY;
    return 1;
}

}  // namespace

void StartPointerFloor(CPresenter* presenter) { gSDL.AddEventWatch(NoteWindowPoint, presenter); }

void FinishPointerFloor(CPresenter* presenter) { gSDL.AddEventWatch(WriteFloorPixel, presenter); }

void StopPointerFloor(CPresenter* presenter) {
    gSDL.DelEventWatch(NoteWindowPoint, presenter);
    gSDL.DelEventWatch(WriteFloorPixel, presenter);
    gNote.taken = true;
}
