#pragma once

#include <SDL_events.h>

#include <cstddef>

// The one list of the recorded event types and the fields a recording keeps of each, in the
// order they are stored after an event's type and time stamp. The recording's encoder and
// decoder both walk it, and docs/recording.md's event table is held to it by a test.

// How a field is stored.
enum class CFieldKind : Uint8 {
    kNumber,  // `size` bytes (1, 2 or 4), little-endian, copied from the event as they are
    kText,    // a length n in one byte (0 … kMaxRecordedText), then n bytes of the event's array
    kString,  // a length n in four bytes, then n bytes of the string the event points to
};

// One stored field: its name as the docs give it, its size in the file (for kText and kString
// the size of the length before the bytes), and where it is in SDL_Event.
struct CEventField {
    const char* name;
    Uint8 size;
    Uint16 offset;
    CFieldKind kind;
};

// The event types that share one list of fields, and the first format version that keeps those
// fields (an earlier version keeps only the type and the time stamp of them).
struct CEventLayout {
    static constexpr int kMaxTypes = 3;
    static constexpr int kMaxFields = 9;
    Uint32 types[kMaxTypes];  // the first TypeCount() are set, the rest 0
    Uint32 since;
    CEventField fields[kMaxFields];  // the first FieldCount() are set, the rest unnamed

    constexpr int TypeCount() const {
        int n = 0;
        while (n < kMaxTypes && types[n] != 0) ++n;
        return n;
    }
    constexpr int FieldCount() const {
        int n = 0;
        while (n < kMaxFields && fields[n].name != nullptr) ++n;
        return n;
    }
};

// The most bytes of text a text input event keeps (its array less the terminating zero).
constexpr size_t kMaxRecordedText = sizeof(SDL_TextInputEvent{}.text) - 1;

// The table: every recorded layout, in the order of docs/recording.md's rows. Any type not in
// one is stored as its type and time stamp alone.
// A number field of the event's member `member` (a path under SDL_Event).
#define KESTROVA_FIELD(label, member)                                                       \
    CEventField {                                                                           \
        label, sizeof(SDL_Event{}.member), offsetof(SDL_Event, member), CFieldKind::kNumber \
    }

inline constexpr CEventLayout kEventLayouts[] = {
    {{SDL_MOUSEMOTION},
     1,
     {KESTROVA_FIELD("windowID", motion.windowID), KESTROVA_FIELD("which", motion.which),
      KESTROVA_FIELD("state", motion.state), KESTROVA_FIELD("x", motion.x),
      KESTROVA_FIELD("y", motion.y), KESTROVA_FIELD("xrel", motion.xrel),
      KESTROVA_FIELD("yrel", motion.yrel)}},
    {{SDL_KEYDOWN, SDL_KEYUP},
     1,
     {KESTROVA_FIELD("windowID", key.windowID), KESTROVA_FIELD("state", key.state),
      KESTROVA_FIELD("repeat", key.repeat), KESTROVA_FIELD("scancode", key.keysym.scancode),
      KESTROVA_FIELD("key code", key.keysym.sym), KESTROVA_FIELD("modifiers", key.keysym.mod)}},
    {{SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP},
     1,
     {KESTROVA_FIELD("windowID", button.windowID), KESTROVA_FIELD("which", button.which),
      KESTROVA_FIELD("button", button.button), KESTROVA_FIELD("state", button.state),
      KESTROVA_FIELD("clicks", button.clicks), KESTROVA_FIELD("x", button.x),
      KESTROVA_FIELD("y", button.y)}},
    {{SDL_MOUSEWHEEL},
     1,
     {KESTROVA_FIELD("windowID", wheel.windowID), KESTROVA_FIELD("which", wheel.which),
      KESTROVA_FIELD("x", wheel.x), KESTROVA_FIELD("y", wheel.y),
      KESTROVA_FIELD("direction", wheel.direction), KESTROVA_FIELD("preciseX", wheel.preciseX),
      KESTROVA_FIELD("preciseY", wheel.preciseY), KESTROVA_FIELD("mouseX", wheel.mouseX),
      KESTROVA_FIELD("mouseY", wheel.mouseY)}},
    {{SDL_TEXTINPUT},
     1,
     {KESTROVA_FIELD("windowID", text.windowID),
      {"text", 1, offsetof(SDL_Event, text.text), CFieldKind::kText}}},
    {{SDL_WINDOWEVENT},
     1,
     {KESTROVA_FIELD("windowID", window.windowID), KESTROVA_FIELD("event", window.event),
      KESTROVA_FIELD("data1", window.data1), KESTROVA_FIELD("data2", window.data2)}},
    {{SDL_CONTROLLERAXISMOTION},
     2,
     {KESTROVA_FIELD("which", caxis.which), KESTROVA_FIELD("axis", caxis.axis),
      KESTROVA_FIELD("value", caxis.value)}},
    {{SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP},
     2,
     {KESTROVA_FIELD("which", cbutton.which), KESTROVA_FIELD("button", cbutton.button),
      KESTROVA_FIELD("state", cbutton.state)}},
    {{SDL_CONTROLLERDEVICEADDED, SDL_CONTROLLERDEVICEREMOVED, SDL_CONTROLLERDEVICEREMAPPED},
     2,
     {KESTROVA_FIELD("which", cdevice.which)}},
    {{SDL_DROPFILE, SDL_DROPTEXT},
     2,
     {KESTROVA_FIELD("windowID", drop.windowID),
      {"file", 4, offsetof(SDL_Event, drop.file), CFieldKind::kString}}},
    {{SDL_DROPBEGIN, SDL_DROPCOMPLETE}, 2, {KESTROVA_FIELD("windowID", drop.windowID)}},
};

#undef KESTROVA_FIELD

// The same table, as a pointer and a count.
const CEventLayout* EventLayouts();
int EventLayoutCount();
// The layout of type in the given format version; null when that version keeps no fields of it.
inline const CEventLayout* FindEventLayout(Uint32 type, Uint32 version) {
    for (const CEventLayout& layout : kEventLayouts)
        for (int i = 0; i < layout.TypeCount(); ++i)
            if (layout.types[i] == type) return layout.since <= version ? &layout : nullptr;
    return nullptr;
}
// The name SDL gives type (as in SDL_events.h, e.g. "SDL_MOUSEMOTION"), for every type of a
// layout; null for others.
const char* EventTypeName(Uint32 type);
