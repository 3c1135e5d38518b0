#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>
#include <SDL_scancode.h>
#include <SDL_stdinc.h>

#include <climits>
#include <string>
#include <vector>

// Buttons 0 … 31 as bits: the ones held, and the ones that went down or came up during the
// last poll call. Callers check a number is one of their buttons before they use it.
struct CButtonBits {
    Uint32 down = 0, pressed = 0, released = 0;  // bit b for button b

    void BeginPoll() { pressed = released = 0; }
    void Press(int b) { down |= 1u << b, pressed |= 1u << b; }
    void Release(int b) { down &= ~(1u << b), released |= 1u << b; }
    bool Down(int b) const { return down >> b & 1; }
    bool Pressed(int b) const { return pressed >> b & 1; }
    bool Released(int b) const { return released >> b & 1; }
};

// One game controller as the input state knows it, from its events alone.
class CPadState {
public:
    // Axis values whose size is at most this read as 0 in AxisValue (a stick at rest rarely
    // reads exactly 0).
    static constexpr int kDeadZone = 8000;

    // True from its added event until its removed event.
    bool Connected() const { return connected; }
    // True when it was added, or removed, during the last poll call.
    bool Added() const { return added; }
    bool Removed() const { return removed; }
    // SDL's instance id of the pad (what its events carry); −1 when no pad is in this place.
    SDL_JoystickID Id() const { return id; }
    // Buttons by SDL's numbers (SDL_CONTROLLER_BUTTON_A …); false for any other number. Down:
    // held; Pressed and Released: it went down or came up during the last poll call.
    bool Down(int button) const;
    bool Pressed(int button) const;
    bool Released(int button) const;
    // The axis's last value, −32768 … 32767 (triggers 0 … 32767); 0 for an unknown axis.
    int Axis(int axis) const;
    // The same as −1 … 1: 0 within the dead zone, then growing evenly to ±1 at the ends.
    float AxisValue(int axis) const;

private:
    friend class CInputState;
    SDL_JoystickID id = -1;
    bool connected = false, added = false, removed = false;
    CButtonBits buttons;
    Sint16 axes[SDL_CONTROLLER_AXIS_MAX] = {};
};

// What the application's input is at a frame: keys, mouse buttons, wheel, typed text, the
// pointer, quit, game controllers, and what happened to the window. Updated from events, in one
// handler, whatever their source (live or replayed).
//
// A poll call begins with BeginPoll: the edges start afresh (no key or button pressed or
// released, no motion, no wheel steps, no text, no pad added or removed, no window event, no files
// dropped). What is down, the pointer, the axes, the window's size, focus and state, and quit
// carry over. Handle then applies each event of the call, in order.
class CInputState {
public:
    // The most text one poll call keeps, in bytes; text beyond it is dropped, whole events at a
    // time, so what is kept is always whole UTF-8 characters.
    static constexpr int kMaxText = 1024;
    // The most game controllers known at once: a pad added while all are in use is ignored.
    static constexpr int kMaxPads = 8;

    void BeginPoll();
    // What one event changes; events of other types change nothing.
    void Handle(const SDL_Event& event) {
        // The commonest event, in place; the others in HandleOther.
        if (event.type == SDL_MOUSEMOTION) {
            pointerX = event.motion.x;
            pointerY = event.motion.y;
            mouseDX = AddStep(mouseDX, event.motion.xrel);
            mouseDY = AddStep(mouseDY, event.motion.yrel);
        } else {
            HandleOther(event);
        }
    }

    bool Quit() const { return quit; }
    // The last mouse-motion position, in framebuffer pixels.
    int PointerX() const { return pointerX; }
    int PointerY() const { return pointerY; }

    // Keys by scancode, false for any value outside 0 … SDL_NUM_SCANCODES − 1. Down: it went
    // down and has not come up since; Pressed: it went down in the last poll call (SDL's key
    // repeats are not presses); Released: it came up then.
    bool KeyDown(SDL_Scancode key) const;
    bool KeyPressed(SDL_Scancode key) const;
    bool KeyReleased(SDL_Scancode key) const;
    // The same for mouse buttons SDL_BUTTON_LEFT … SDL_BUTTON_X2; other numbers answer false.
    bool MouseDown(int button) const;
    bool MousePressed(int button) const;
    bool MouseReleased(int button) const;
    // The motion of the last poll call's mouse-motion events (their xrel and yrel: in relative
    // mouse mode the only motion there is), summed and held to the int range: positive x to
    // the right, positive y downwards, in framebuffer pixels as SDL gives them.
    int MouseDX() const { return mouseDX; }
    int MouseDY() const { return mouseDY; }
    // Wheel steps of the last poll call, summed and held to the int range: positive x to the
    // right, positive y away from the user (SDL_MOUSEWHEEL_FLIPPED events count negated).
    int WheelX() const { return wheelX; }
    int WheelY() const { return wheelY; }
    // The UTF-8 text typed during the last poll call, null terminated; valid until the next.
    const char* Text() const { return text; }

    // The pad in place index 0 … kMaxPads − 1 (an unconnected one for any other index). A pad
    // takes the lowest free place when added and leaves it when removed.
    const CPadState& Pad(int index) const;
    // Pads connected now.
    int Pads() const;

    // The window had keyboard focus at its last focus event (true before any).
    bool Focused() const { return focused; }
    // Focus was gained, or lost, during the last poll call.
    bool FocusGained() const { return focusGained; }
    bool FocusLost() const { return focusLost; }
    // The window's size changed during the last poll call; the size it was given last (0 × 0
    // before any).
    bool Resized() const { return resized; }
    int WindowWidth() const { return windowWidth; }
    int WindowHeight() const { return windowHeight; }
    // The window is minimised (from its minimised event until it is restored or maximised);
    // Restored: it came back during the last poll call.
    bool Minimized() const { return minimized; }
    bool Restored() const { return restored; }
    // The files dropped on the window during the last poll call, their paths in order.
    int DroppedFiles() const { return static_cast<int>(dropped.size()); }
    // Path i, 0 … DroppedFiles() − 1; "" for any other i. Valid until the next poll call.
    const char* DroppedFile(int i) const;

private:
    // sum + step, held to the int range (formed in 64 bits, where no two such numbers overflow).
    static int AddStep(int sum, Sint64 step) {
        const Sint64 total = Sint64{sum} + step;
        return total < INT_MIN ? INT_MIN : total > INT_MAX ? INT_MAX : static_cast<int>(total);
    }
    void HandleOther(const SDL_Event& event);
    void HandlePad(const SDL_Event& event);
    void HandleWindow(const SDL_WindowEvent& event);
    CPadState* FindPad(SDL_JoystickID id);

    bool quit = false;
    int pointerX = 0, pointerY = 0;
    int mouseDX = 0, mouseDY = 0;
    bool keyDown[SDL_NUM_SCANCODES] = {};
    bool keyPressed[SDL_NUM_SCANCODES] = {};
    bool keyReleased[SDL_NUM_SCANCODES] = {};
    CButtonBits buttons;  // the mouse's
    int wheelX = 0, wheelY = 0;
    int textLength = 0;
    char text[kMaxText + 1] = {};
    CPadState pads[kMaxPads];
    bool focused = true, focusGained = false, focusLost = false;
    bool resized = false, minimized = false, restored = false;
    int windowWidth = 0, windowHeight = 0;
    std::vector<std::string> dropped;
};
