#include "app/event_fields.h"

#include <kestrova/app/recording.h>

namespace {

// A number field of the event's member `member` (a path under SDL_Event).
#define KESTROVA_FIELD(label, member) \
    CEventField { label, sizeof(SDL_Event{}.member), offsetof(SDL_Event, member), CFieldKind::kNumber }

constexpr CEventLayout kLayouts[] = {
    {{SDL_MOUSEMOTION}, 1, 1,
     {KESTROVA_FIELD("windowID", motion.windowID), KESTROVA_FIELD("which", motion.which),
      KESTROVA_FIELD("state", motion.state), KESTROVA_FIELD("x", motion.x), KESTROVA_FIELD("y", motion.y),
      KESTROVA_FIELD("xrel", motion.xrel), KESTROVA_FIELD("yrel", motion.yrel)},
     7},
    {{SDL_KEYDOWN, SDL_KEYUP}, 2, 1,
     {KESTROVA_FIELD("windowID", key.windowID), KESTROVA_FIELD("state", key.state),
      KESTROVA_FIELD("repeat", key.repeat), KESTROVA_FIELD("scancode", key.keysym.scancode),
      KESTROVA_FIELD("key code", key.keysym.sym), KESTROVA_FIELD("modifiers", key.keysym.mod)},
     6},
    {{SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}, 2, 1,
     {KESTROVA_FIELD("windowID", button.windowID), KESTROVA_FIELD("which", button.which),
      KESTROVA_FIELD("button", button.button), KESTROVA_FIELD("state", button.state),
      KESTROVA_FIELD("clicks", button.clicks), KESTROVA_FIELD("x", button.x), KESTROVA_FIELD("y", button.y)},
     7},
    {{SDL_MOUSEWHEEL}, 1, 1,
     {KESTROVA_FIELD("windowID", wheel.windowID), KESTROVA_FIELD("which", wheel.which),
      KESTROVA_FIELD("x", wheel.x), KESTROVA_FIELD("y", wheel.y), KESTROVA_FIELD("direction", wheel.direction),
      KESTROVA_FIELD("preciseX", wheel.preciseX), KESTROVA_FIELD("preciseY", wheel.preciseY),
      KESTROVA_FIELD("mouseX", wheel.mouseX), KESTROVA_FIELD("mouseY", wheel.mouseY)},
     9},
    {{SDL_TEXTINPUT}, 1, 1,
     {KESTROVA_FIELD("windowID", text.windowID),
      {"text", 1, offsetof(SDL_Event, text.text), CFieldKind::kText}},
     2},
    {{SDL_WINDOWEVENT}, 1, 1,
     {KESTROVA_FIELD("windowID", window.windowID), KESTROVA_FIELD("event", window.event),
      KESTROVA_FIELD("data1", window.data1), KESTROVA_FIELD("data2", window.data2)},
     4},
    {{SDL_CONTROLLERAXISMOTION}, 1, 2,
     {KESTROVA_FIELD("which", caxis.which), KESTROVA_FIELD("axis", caxis.axis),
      KESTROVA_FIELD("value", caxis.value)},
     3},
    {{SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP}, 2, 2,
     {KESTROVA_FIELD("which", cbutton.which), KESTROVA_FIELD("button", cbutton.button),
      KESTROVA_FIELD("state", cbutton.state)},
     3},
    {{SDL_CONTROLLERDEVICEADDED, SDL_CONTROLLERDEVICEREMOVED, SDL_CONTROLLERDEVICEREMAPPED}, 3, 2,
     {KESTROVA_FIELD("which", cdevice.which)},
     1},
    {{SDL_DROPFILE, SDL_DROPTEXT}, 2, 2,
     {KESTROVA_FIELD("windowID", drop.windowID),
      {"file", 4, offsetof(SDL_Event, drop.file), CFieldKind::kString}},
     2},
    {{SDL_DROPBEGIN, SDL_DROPCOMPLETE}, 2, 2, {KESTROVA_FIELD("windowID", drop.windowID)}, 1},
};

#undef KESTROVA_FIELD

constexpr int kLayoutCount = sizeof kLayouts / sizeof kLayouts[0];

// Every field fits the encoder: numbers of 1, 2 or 4 bytes, lengths of 1 or 4.
constexpr bool FieldsFit() {
    for (const CEventLayout& layout : kLayouts)
        for (int i = 0; i < layout.fieldCount; ++i) {
            const CEventField& f = layout.fields[i];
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

#define KESTROVA_NAME(type) {type, #type}
constexpr CTypeName kNames[] = {
    KESTROVA_NAME(SDL_MOUSEMOTION),          KESTROVA_NAME(SDL_KEYDOWN),
    KESTROVA_NAME(SDL_KEYUP),                KESTROVA_NAME(SDL_MOUSEBUTTONDOWN),
    KESTROVA_NAME(SDL_MOUSEBUTTONUP),        KESTROVA_NAME(SDL_MOUSEWHEEL),
    KESTROVA_NAME(SDL_TEXTINPUT),            KESTROVA_NAME(SDL_WINDOWEVENT),
    KESTROVA_NAME(SDL_CONTROLLERAXISMOTION), KESTROVA_NAME(SDL_CONTROLLERBUTTONDOWN),
    KESTROVA_NAME(SDL_CONTROLLERBUTTONUP),   KESTROVA_NAME(SDL_CONTROLLERDEVICEADDED),
    KESTROVA_NAME(SDL_CONTROLLERDEVICEREMOVED), KESTROVA_NAME(SDL_CONTROLLERDEVICEREMAPPED),
    KESTROVA_NAME(SDL_DROPFILE),             KESTROVA_NAME(SDL_DROPTEXT),
    KESTROVA_NAME(SDL_DROPBEGIN),            KESTROVA_NAME(SDL_DROPCOMPLETE),
};
#undef KESTROVA_NAME

}  // namespace

const CEventLayout* EventLayouts() { return kLayouts; }

int EventLayoutCount() { return kLayoutCount; }

const CEventLayout* FindEventLayout(Uint32 type, Uint32 version) {
    for (const CEventLayout& layout : kLayouts)
        for (int i = 0; i < layout.typeCount; ++i)
            if (layout.types[i] == type) return layout.since <= version ? &layout : nullptr;
    return nullptr;
}

const char* EventTypeName(Uint32 type) {
    for (const CTypeName& entry : kNames)
        if (entry.type == type) return entry.name;
    return nullptr;
}
