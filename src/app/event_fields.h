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
    Uint32 types[kMaxTypes];
    int typeCount;
    Uint32 since;
    CEventField fields[kMaxFields];
    int fieldCount;
};

// The most bytes of text a text input event keeps (its array less the terminating zero).
constexpr size_t kMaxRecordedText = sizeof(SDL_TextInputEvent{}.text) - 1;

// Every recorded layout; any type not in one is stored as its type and time stamp alone.
const CEventLayout* EventLayouts();
int EventLayoutCount();
// The layout of type in the given format version; null when that version keeps no fields of it.
const CEventLayout* FindEventLayout(Uint32 type, Uint32 version);
// The name SDL gives type (as in SDL_events.h, e.g. "SDL_MOUSEMOTION"), for every type of a
// layout; null for others.
const char* EventTypeName(Uint32 type);
