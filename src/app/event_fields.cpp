/*
 * Checks at compile time that the shared event table uses only field sizes the encoder takes, then
 * hands out that table and looks up SDL's names for its types. All of it is constant data, so
 * calls need no set-up or order.
 */
#include "app/event_fields.h"

#include <kestrova/app/recording.h>

namespace {

constexpr int kLayoutCount = sizeof kEventLayouts / sizeof kEventLayouts[0];

// Every field fits the encoder: numbers of 1, 2 or 4 bytes, lengths of 1 or 4.
constexpr bool FieldsFit() {
    for (const CEventLayout& layout : kEventLayouts)
        for (int i = 0; i < layout.FieldCount(); ++i) {
            const CEventField& f = layout.fields[i];
            // KESTROVA_FIELD takes a number's size from sizeof the SDL member, so naming an 8-byte
            // member in the table stops the build here.
            if (f.size != 1 && f.size != 2 && f.size != 4) return false;
            if (f.kind == CFieldKind::kString && f.size != 4) return false;
            if (f.kind == CFieldKind::kText && f.size != 1) return false;
        }
    return true;
}
static_assert(FieldsFit());

struct CTypeName {
    Uint32 type;
    const char* name;
};

// The name is the argument's own spelling, so value and text cannot disagree.
#define KESTROVA_NAME(type) \
    { type, #type }
// Kept by hand beside kEventLayouts: a type added there needs an entry here too, or EventTypeName
// gives null for it.
constexpr CTypeName kNames[] = {
    KESTROVA_NAME(SDL_MOUSEMOTION),
    KESTROVA_NAME(SDL_KEYDOWN),
    KESTROVA_NAME(SDL_KEYUP),
    KESTROVA_NAME(SDL_MOUSEBUTTONDOWN),
    KESTROVA_NAME(SDL_MOUSEBUTTONUP),
    KESTROVA_NAME(SDL_MOUSEWHEEL),
    KESTROVA_NAME(SDL_TEXTINPUT),
    KESTROVA_NAME(SDL_WINDOWEVENT),
    KESTROVA_NAME(SDL_CONTROLLERAXISMOTION),
    KESTROVA_NAME(SDL_CONTROLLERBUTTONDOWN),
    KESTROVA_NAME(SDL_CONTROLLERBUTTONUP),
    KESTROVA_NAME(SDL_CONTROLLERDEVICEADDED),
    KESTROVA_NAME(SDL_CONTROLLERDEVICEREMOVED),
    KESTROVA_NAME(SDL_CONTROLLERDEVICEREMAPPED),
    KESTROVA_NAME(SDL_DROPFILE),
    KESTROVA_NAME(SDL_DROPTEXT),
    KESTROVA_NAME(SDL_DROPBEGIN),
    KESTROVA_NAME(SDL_DROPCOMPLETE),
};
#undef KESTROVA_NAME

}  // namespace

const CEventLayout* EventLayouts() { return kEventLayouts; }

int EventLayoutCount() { return kLayoutCount; }

const char* EventTypeName(Uint32 type) {
    for (const CTypeName& entry : kNames)
        if (entry.type == type) return entry.name;
    return nullptr;
}
