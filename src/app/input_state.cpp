/*
 * Folds SDL events into a snapshot of keys, mouse, text, pads and window that callers can query.
 * BeginPoll clears what lasts for one poll and must come before that poll's events; HandleOther
 * then applies them in order, passing window events to HandleWindow and pad events to HandlePad.
 * Held state outlives a poll, while pressed and released marks do not. Key and button numbers are
 * range-checked both when an event is stored and when a caller asks, so one out of range reads as
 * up.
 */
#include <kestrova/app/input_state.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr bool IsButton(int button) { return button >= SDL_BUTTON_LEFT && button <= SDL_BUTTON_X2; }

constexpr bool IsScancode(int key) { return key >= 0 && key < SDL_NUM_SCANCODES; }

constexpr bool IsPadButton(int button) { return button >= 0 && button < SDL_CONTROLLER_BUTTON_MAX; }

constexpr bool IsPadAxis(int axis) { return axis >= 0 && axis < SDL_CONTROLLER_AXIS_MAX; }

static_assert(SDL_CONTROLLER_BUTTON_MAX <= 32, "pad buttons are bits of a Uint32");

}  // namespace

bool CPadState::Down(int button) const { return IsPadButton(button) && buttons.Down(button); }

bool CPadState::Pressed(int button) const { return IsPadButton(button) && buttons.Pressed(button); }

bool CPadState::Released(int button) const {
    return IsPadButton(button) && buttons.Released(button);
}

int CPadState::Axis(int axis) const { return IsPadAxis(axis) ? axes[axis] : 0; }

// Rescales the travel beyond the dead zone to 0 … 1 and restores the sign, so the value grows from
// 0 at the zone's edge with no jump. The negative end reaches −32768, one step further than 32767,
// so the quotient goes slightly over 1 there and is held at 1.
float CPadState::AxisValue(int axis) const {
    const int value = Axis(axis);
    const int size = value < 0 ? -value : value;
    if (size <= kDeadZone) return 0;
    const float beyond =
        static_cast<float>(size - kDeadZone) / static_cast<float>(32767 - kDeadZone);
    const float held = beyond > 1 ? 1 : beyond;
    return value < 0 ? -held : held;
}

// Held keys, axes, focus, window size, minimized and quit are left alone here: events alone change
// them.
void CInputState::BeginPoll() {
    std::memset(keyPressed, 0, sizeof keyPressed);
    std::memset(keyReleased, 0, sizeof keyReleased);
    buttons.BeginPoll();
    mouseDX = mouseDY = 0;
    wheelX = 0;
    wheelY = 0;
    textLength = 0;
    text[0] = '\0';
    for (CPadState& pad : pads) {
        pad.buttons.BeginPoll();
        pad.added = pad.removed = false;
    }
    focusGained = focusLost = resized = restored = false;
    dropped.clear();
}

void CInputState::HandleOther(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: quit = true; break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Read as a plain number: an event can carry any value in the field, even one no
            // SDL_Scancode may hold.
            Sint32 key = 0;
            static_assert(sizeof key == sizeof event.key.keysym.scancode);
            std::memcpy(&key, &event.key.keysym.scancode, sizeof key);
            if (!IsScancode(key)) break;
            if (event.type == SDL_KEYUP) {
                // A release leaves keyPressed as it is, so a tap that starts and ends within one
                // poll reports both marks though the key is up.
                keyDown[key] = false;
                keyReleased[key] = true;
            } else {
                keyDown[key] = true;
                // Auto-repeat keeps the key down but is no new press.
                if (event.key.repeat == 0) keyPressed[key] = true;
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int button = event.button.button;
            if (!IsButton(button)) break;
            if (event.type == SDL_MOUSEBUTTONUP)
                buttons.Release(button);
            else
                buttons.Press(button);
            break;
        }
        case SDL_MOUSEWHEEL: {
            // The step may be a flipped INT_MIN, which no int holds: AddStep takes it in 64 bits.
            const Sint64 sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            wheelX = AddStep(wheelX, sign * event.wheel.x);
            wheelY = AddStep(wheelY, sign * event.wheel.y);
            break;
        }
        case SDL_TEXTINPUT: {
            // SDL's text field holds whole characters and is null terminated within its size.
            const size_t length = strnlen(event.text.text, sizeof event.text.text);
            // A piece that does not fit is dropped whole, since cutting it could split a UTF-8
            // character; a shorter one later in the poll can still fit.
            if (length > static_cast<size_t>(kMaxText - textLength)) break;
            std::memcpy(text + textLength, event.text.text, length);
            textLength += static_cast<int>(length);
            text[textLength] = '\0';
            break;
        }
        case SDL_WINDOWEVENT: HandleWindow(event.window); break;
        case SDL_DROPFILE:
            if (event.drop.file) dropped.emplace_back(event.drop.file);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION: HandlePad(event); break;
        default: break;
    }
}

CPadState* CInputState::FindPad(SDL_JoystickID id) {
    for (CPadState& pad : pads)
        if (pad.connected && pad.id == id) return &pad;
    return nullptr;
}

void CInputState::HandlePad(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        // The added event's `which` is the pad's instance id (the live input puts it there);
        // a pad that could not be opened (−1) or that is known already adds nothing.
        const SDL_JoystickID id = event.cdevice.which;
        if (id < 0 || FindPad(id)) return;
        for (CPadState& pad : pads) {
            if (pad.connected) continue;
            // The first free place is wiped before use, so no axis or button of an earlier pad
            // carries over. With every place taken the new pad is ignored, and its later events
            // find no pad.
            pad = CPadState{};
            pad.id = id;
            pad.connected = pad.added = true;
            return;
        }
        return;
    }
    // The id sits in a different member of the event union for each kind of event, so the type
    // picks which one is read.
    CPadState* pad = FindPad(event.type == SDL_CONTROLLERAXISMOTION      ? event.caxis.which
                             : event.type == SDL_CONTROLLERDEVICEREMOVED ? event.cdevice.which
                                                                         : event.cbutton.which);
    if (!pad) return;
    switch (event.type) {
        case SDL_CONTROLLERDEVICEREMOVED: {
            // Its place is free again; what it held is let go.
            const Uint32 held = pad->buttons.down;
            *pad = CPadState{};
            // Set after the reset, which would clear them: until the next poll the place reports
            // its removal and the release of the buttons it held.
            pad->removed = true;
            pad->buttons.released = held;
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (IsPadAxis(event.caxis.axis)) pad->axes[event.caxis.axis] = event.caxis.value;
            break;
        default: {
            if (!IsPadButton(event.cbutton.button)) break;
            if (event.type == SDL_CONTROLLERBUTTONUP)
                pad->buttons.Release(event.cbutton.button);
            else
                pad->buttons.Press(event.cbutton.button);
            break;
        }
    }
}

void CInputState::HandleWindow(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused = focusGained = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused = false;
            focusLost = true;
            break;
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            resized = true;
            windowWidth = event.data1;
            windowHeight = event.data2;
            break;
        case SDL_WINDOWEVENT_MINIMIZED: minimized = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            // Leaving the maximized state also sends a restored event, so only a window that was
            // minimized counts as restored.
            if (minimized) restored = true;
            minimized = false;
            break;
        default: break;
    }
}

const CPadState& CInputState::Pad(int index) const {
    // Stands in for an index out of range, so the reference returned is valid for any index.
    static const CPadState kNone;
    return index >= 0 && index < kMaxPads ? pads[index] : kNone;
}

// Connected pads need not fill the first places: with places 0 and 2 in use this gives 2, while
// Pad(1) is unconnected. To visit them, go through all kMaxPads places and check connected.
int CInputState::Pads() const {
    int count = 0;
    for (const CPadState& pad : pads) count += pad.connected;
    return count;
}

// The pointer lasts only until the list changes: BeginPoll clears it and a further drop may move
// it.
const char* CInputState::DroppedFile(int i) const {
    return i >= 0 && i < DroppedFiles() ? dropped[static_cast<size_t>(i)].c_str() : "";
}

bool CInputState::KeyDown(SDL_Scancode key) const { return IsScancode(key) && keyDown[key]; }

bool CInputState::KeyPressed(SDL_Scancode key) const { return IsScancode(key) && keyPressed[key]; }

bool CInputState::KeyReleased(SDL_Scancode key) const {
    return IsScancode(key) && keyReleased[key];
}

bool CInputState::MouseDown(int button) const { return IsButton(button) && buttons.Down(button); }

bool CInputState::MousePressed(int button) const {
    return IsButton(button) && buttons.Pressed(button);
}

bool CInputState::MouseReleased(int button) const {
    return IsButton(button) && buttons.Released(button);
}
