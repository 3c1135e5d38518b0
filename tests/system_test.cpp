#include <gtest/gtest.h>

#include <SDL.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <kestrova/app/system.h>
#include <kestrova/raster/screen.h>

#include "system_fixture.h"

namespace {

class SystemTest : public SystemFixture {
protected:
    static void Push(Uint32 type, int x = 0, int y = 0) {
        SDL_Event event{};
        event.type = type;
        // The coordinates count for motion only; other types go out with zeroed fields, so a bare
        // SDL_KEYDOWN carries scancode 0.
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
        }
        // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
        // negative value on failure, such as a full queue.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    // A key event; the scancode is stored as a plain number, so that any value can be sent.
    static void PushKey(Uint32 type, Sint32 scancode, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat;
        // Casting a number outside the enum's range to SDL_Scancode would be undefined; copying
        // the bytes is how -1 or INT_MAX gets into the event.
        std::memcpy(&event.key.keysym.scancode, &scancode, sizeof scancode);
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    static void PushButton(Uint32 type, Uint8 button) {
        SDL_Event event{};
        event.type = type;
        event.button.button = button;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    static void PushMotion(Sint32 xrel, Sint32 yrel, Sint32 x = 0, Sint32 y = 0) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        event.motion.xrel = xrel;
        event.motion.yrel = yrel;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    static void PushWheel(Sint32 x, Sint32 y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.x = x;
        event.wheel.y = y;
        event.wheel.direction = direction;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    static void PushText(const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        // The last byte stays zero from the initialiser and ends the string; longer text is cut to
        // fit.
        std::strncpy(event.text.text, text, sizeof event.text.text - 1);
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    // With a null buffer SDL_PeepEvents only counts, so the queue stays as it is.
    static int Queued() {
        return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
};

TEST_F(SystemTest, StartsWithMouseAtOriginAndNoQuit) {
    EXPECT_EQ(gSystem.mouseX, 0);
    EXPECT_EQ(gSystem.mouseY, 0);
    EXPECT_FALSE(gSystem.QuitRequested());
}

TEST_F(SystemTest, EmptyQueueChangesNothing) {
    gSystem.PollEvent();
    EXPECT_EQ(gSystem.mouseX, 0);
    EXPECT_FALSE(gSystem.QuitRequested());
}

// The state is checked between the calls: a poll that took two events would show 30 too early, and
// one that looked ahead would report the quit too early.
TEST_F(SystemTest, TakesOneEventPerCallInQueueOrder) {
    Push(SDL_MOUSEMOTION, 10, 20);
    Push(SDL_MOUSEMOTION, 30, 40);
    Push(SDL_QUIT);
    gSystem.PollEvent();
    EXPECT_EQ(gSystem.mouseX, 10);
    EXPECT_EQ(gSystem.mouseY, 20);
    EXPECT_FALSE(gSystem.QuitRequested());
    gSystem.PollEvent();
    EXPECT_EQ(gSystem.mouseX, 30);
    EXPECT_EQ(gSystem.mouseY, 40);
    EXPECT_FALSE(gSystem.QuitRequested());
    gSystem.PollEvent();
    EXPECT_TRUE(gSystem.QuitRequested());
}

// An event that does not concern the mouse still uses up one call, so the motion behind it shows
// only after the second.
TEST_F(SystemTest, OtherEventsAreTakenAndDropped) {
    Push(SDL_KEYDOWN);
    Push(SDL_MOUSEMOTION, 5, 6);
    gSystem.PollEvent();
    EXPECT_EQ(gSystem.mouseX, 0);
    EXPECT_FALSE(gSystem.QuitRequested());
    gSystem.PollEvent();
    EXPECT_EQ(gSystem.mouseX, 5);
}

// The third call finds the queue empty; neither it nor the motion before it may clear the request.
TEST_F(SystemTest, QuitStaysRequested) {
    Push(SDL_QUIT);
    Push(SDL_MOUSEMOTION, 7, 8);
    gSystem.PollEvent();
    gSystem.PollEvent();
    gSystem.PollEvent();
    EXPECT_TRUE(gSystem.QuitRequested());
    EXPECT_EQ(gSystem.mouseX, 7);
}

// The quit in the middle must not end the draining, and of the two motions the later one decides
// the position.
TEST_F(SystemTest, PollEventsTakesEveryQueuedEventInOrder) {
    Push(SDL_MOUSEMOTION, 10, 20);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A);
    Push(SDL_QUIT);
    Push(SDL_MOUSEMOTION, 30, 40);  // after the quit, still taken
    gSystem.PollEvents();
    EXPECT_TRUE(gSystem.QuitRequested());
    EXPECT_EQ(gSystem.mouseX, 30);
    EXPECT_EQ(gSystem.mouseY, 40);
    EXPECT_TRUE(gSystem.KeyPressed(SDL_SCANCODE_A));
    EXPECT_EQ(Queued(), 0);
    gSystem.PollEvents();  // an empty queue: the position stays
    EXPECT_EQ(gSystem.mouseX, 30);
}

// The flood that one event a frame would take minutes over.
TEST_F(SystemTest, OnePollEventsCallTakesAFloodOfMotion) {
    constexpr int kMoves = 50000;
    // Each move has its own position, so the final one shows that the last event was reached:
    // 50000 % 640 = 80 and 50000 / 640 = 78.
    for (int i = 1; i <= kMoves; ++i) Push(SDL_MOUSEMOTION, i % 640, i / 640);
    Push(SDL_QUIT);
    // Makes sure SDL really held the whole flood, the quit included, before it is polled.
    ASSERT_EQ(Queued(), kMoves + 1);
    gSystem.PollEvents();
    EXPECT_TRUE(gSystem.QuitRequested());
    EXPECT_EQ(gSystem.mouseX, kMoves % 640);
    EXPECT_EQ(gSystem.mouseY, kMoves / 640);
    EXPECT_EQ(Queued(), 0);
}

// SDL's queue holds fewer events than one call may take: a full queue is emptied.
TEST_F(SystemTest, PollEventsEmptiesAFullQueue) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    int pushed = 0;
    while (pushed <= CSystem::kMaxEventsPerPoll && SDL_PushEvent(&event) == 1) ++pushed;
    // The loop above ends when SDL refuses an event or when the per-call limit is passed; a count
    // below the limit means SDL's queue filled up first.
    ASSERT_LT(pushed, CSystem::kMaxEventsPerPoll);
    // Full again, a button press last.
    ASSERT_EQ(SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 1);
    // Takes the place just freed at the end of the queue, so seeing this press proves that the
    // poll got through everything before it.
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    gSystem.PollEvents();
    EXPECT_EQ(Queued(), 0);
    EXPECT_TRUE(gSystem.MousePressed(SDL_BUTTON_LEFT));
}

// One step of a press-and-release script: what is queued before a poll call.
enum Step { kPress, kRelease };

// down is the state that lasts, while pressed and released tell only what the last poll call saw.
// PrintTo makes a failure show the case's name instead of raw bytes.
struct EdgeCase {
    const char* name;
    friend void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }
    std::vector<std::vector<Step>> calls;  // one list of events per poll call
    bool down, pressed, released;          // after the last call
};

// A press and a release in one call are both reported, though the key ends up: down false, both
// edges true. In the opposite order, after an earlier press, it ends down with both edges true. A
// release counts even when no press came before it.
const EdgeCase kEdges[] = {
    {"Press", {{kPress}}, true, true, false},
    {"HeldInTheNextCall", {{kPress}, {}}, true, false, false},
    {"PressAndReleaseInOneCall", {{kPress, kRelease}}, false, true, true},
    {"ReleaseInTheNextCall", {{kPress}, {kRelease}}, false, false, true},
    {"ReleaseForgottenInTheCallAfter", {{kPress}, {kRelease}, {}}, false, false, false},
    {"ReleaseAndPressAgainInOneCall", {{kPress}, {kRelease, kPress}}, true, true, true},
    {"ReleaseWithoutPress", {{kRelease}}, false, false, true},
};

// Runs the same table for keys and for mouse buttons, so both must follow the same edge rules.
class EdgeTable : public SystemTest, public ::testing::WithParamInterface<EdgeCase> {
protected:
    // Queues and takes the case's calls, each through PollEvents.
    void Run(void (*push)(Step)) {
        // An empty inner list still makes a poll call; that call is what ends the edges in
        // HeldInTheNextCall and ReleaseForgottenInTheCallAfter.
        for (const std::vector<Step>& call : GetParam().calls) {
            for (const Step step : call) push(step);
            gSystem.PollEvents();
        }
    }
};

TEST_P(EdgeTable, Keys) {
    const EdgeCase& c = GetParam();
    // The lambda captures nothing, so it converts to the plain function pointer that Run takes.
    Run([](Step step) { PushKey(step == kRelease ? SDL_KEYUP : SDL_KEYDOWN, SDL_SCANCODE_LEFT); });
    EXPECT_EQ(gSystem.KeyDown(SDL_SCANCODE_LEFT), c.down);
    EXPECT_EQ(gSystem.KeyPressed(SDL_SCANCODE_LEFT), c.pressed);
    EXPECT_EQ(gSystem.KeyReleased(SDL_SCANCODE_LEFT), c.released);
    // No other key moved.
    EXPECT_FALSE(gSystem.KeyDown(SDL_SCANCODE_RIGHT) || gSystem.KeyPressed(SDL_SCANCODE_RIGHT) ||
                 gSystem.KeyReleased(SDL_SCANCODE_RIGHT));
}

TEST_P(EdgeTable, MouseButtons) {
    const EdgeCase& c = GetParam();
    Run([](Step step) {
        PushButton(step == kRelease ? SDL_MOUSEBUTTONUP : SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X2);
    });
    EXPECT_EQ(gSystem.MouseDown(SDL_BUTTON_X2), c.down);
    EXPECT_EQ(gSystem.MousePressed(SDL_BUTTON_X2), c.pressed);
    EXPECT_EQ(gSystem.MouseReleased(SDL_BUTTON_X2), c.released);
    // The button at the other end of the range must be untouched by the events for X2.
    EXPECT_FALSE(gSystem.MouseDown(SDL_BUTTON_LEFT) || gSystem.MousePressed(SDL_BUTTON_LEFT) ||
                 gSystem.MouseReleased(SDL_BUTTON_LEFT));
}

// SDL's key repeats keep a key down without pressing it again.
TEST_F(SystemTest, KeyRepeatsAreNotPresses) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_B);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_B, 1);
    gSystem.PollEvents();
    // The repeat taken in the same call does not cancel the press before it.
    EXPECT_TRUE(gSystem.KeyPressed(SDL_SCANCODE_B));
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_B, 1);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_B, 1);
    gSystem.PollEvents();
    EXPECT_TRUE(gSystem.KeyDown(SDL_SCANCODE_B));
    EXPECT_FALSE(gSystem.KeyPressed(SDL_SCANCODE_B));
    EXPECT_FALSE(gSystem.KeyReleased(SDL_SCANCODE_B));
    // A repeat after the release (a lost key-up, say) holds the key down again, unpressed.
    PushKey(SDL_KEYUP, SDL_SCANCODE_B);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_B, 1);
    gSystem.PollEvents();
    EXPECT_TRUE(gSystem.KeyDown(SDL_SCANCODE_B));
    EXPECT_FALSE(gSystem.KeyPressed(SDL_SCANCODE_B));
    EXPECT_TRUE(gSystem.KeyReleased(SDL_SCANCODE_B));
}

// PollEvent takes one event a call: the edges are those of that event alone.
TEST_F(SystemTest, PollEventEdgesAreThoseOfItsOneEvent) {
    // The same two events taken by one PollEvents call would report both edges at once, as in
    // PressAndReleaseInOneCall; here each call shows one.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    PushKey(SDL_KEYUP, SDL_SCANCODE_SPACE);
    gSystem.PollEvent();
    EXPECT_TRUE(gSystem.KeyDown(SDL_SCANCODE_SPACE));
    EXPECT_TRUE(gSystem.KeyPressed(SDL_SCANCODE_SPACE));
    EXPECT_FALSE(gSystem.KeyReleased(SDL_SCANCODE_SPACE));
    gSystem.PollEvent();
    EXPECT_FALSE(gSystem.KeyDown(SDL_SCANCODE_SPACE));
    EXPECT_FALSE(gSystem.KeyPressed(SDL_SCANCODE_SPACE));
    EXPECT_TRUE(gSystem.KeyReleased(SDL_SCANCODE_SPACE));
}

// PollEvent leaves SDL's poll cycle open, its end mark after the events queued then; PollEvents
// still takes what was queued behind that mark.
TEST_F(SystemTest, PollEventsAfterPollEventTakesEverything) {
    Push(SDL_MOUSEMOTION, 1, 1);
    Push(SDL_MOUSEMOTION, 2, 2);
    gSystem.PollEvent();
    Push(SDL_MOUSEMOTION, 3, 3);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    // Left in the queue are the motion to 2, the mark, the motion to 3 and the press. A poll that
    // stopped at the mark would leave mouseX at 2 and miss the press.
    gSystem.PollEvents();
    EXPECT_EQ(gSystem.mouseX, 3);
    EXPECT_TRUE(gSystem.MousePressed(SDL_BUTTON_LEFT));
    EXPECT_EQ(Queued(), 0);
}

// The case name becomes the end of the test's name, so it must be unique in the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Input, EdgeTable, ::testing::ValuesIn(kEdges),
                         [](const auto& info) { return std::string(info.param.name); });

// Presses everything, then releases one key and one button. If two keys or two buttons shared a
// place in the state, the release would show on the other one too.
TEST_F(SystemTest, EveryKeyAndButtonIsItsOwn) {
    for (int key = 0; key < SDL_NUM_SCANCODES; ++key) PushKey(SDL_KEYDOWN, key);
    for (int button = SDL_BUTTON_LEFT; button <= SDL_BUTTON_X2; ++button)
        PushButton(SDL_MOUSEBUTTONDOWN, static_cast<Uint8>(button));
    PushKey(SDL_KEYUP, SDL_SCANCODE_Q);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE);
    gSystem.PollEvents();
    for (int key = 0; key < SDL_NUM_SCANCODES; ++key) {
        const auto code = static_cast<SDL_Scancode>(key);
        EXPECT_TRUE(gSystem.KeyPressed(code)) << key;
        EXPECT_EQ(gSystem.KeyDown(code), key != SDL_SCANCODE_Q) << key;
        EXPECT_EQ(gSystem.KeyReleased(code), key == SDL_SCANCODE_Q) << key;
    }
    for (int button = SDL_BUTTON_LEFT; button <= SDL_BUTTON_X2; ++button) {
        EXPECT_TRUE(gSystem.MousePressed(button)) << button;
        EXPECT_EQ(gSystem.MouseDown(button), button != SDL_BUTTON_MIDDLE) << button;
        EXPECT_EQ(gSystem.MouseReleased(button), button == SDL_BUTTON_MIDDLE) << button;
    }
}

// Out of range, as arguments or inside events: false, no read outside the state, no change.
TEST_F(SystemTest, OutOfRangeKeysAndButtonsAnswerFalse) {
    // Events can carry any 32-bit scancode, so both signs and both extremes are sent, along with
    // the first value past the end.
    for (const Sint32 key : {-1, INT_MIN, int{SDL_NUM_SCANCODES}, 1023, 70000, INT_MAX})
        PushKey(SDL_KEYDOWN, key);
    // SDL's named buttons run from 1 to 5; these lie just outside that range and at the top of the
    // byte.
    for (const Uint8 button : {0, 6, 7, 255}) PushButton(SDL_MOUSEBUTTONDOWN, button);
    gSystem.PollEvents();
    // Values an SDL_Scancode can hold beyond the last scancode (its range is 0 … 1023).
    for (const int key : {int{SDL_NUM_SCANCODES}, SDL_NUM_SCANCODES + 1, 1023}) {
        const auto code = static_cast<SDL_Scancode>(key);
        EXPECT_FALSE(gSystem.KeyDown(code) || gSystem.KeyPressed(code) || gSystem.KeyReleased(code))
            << key;
    }
    // The bad events must not have landed on a valid key either.
    for (int key = 0; key < SDL_NUM_SCANCODES; ++key)
        EXPECT_FALSE(gSystem.KeyDown(static_cast<SDL_Scancode>(key))) << key;
    // Includes 0, 6, 7 and 255, which were just sent as presses and still must not read as held.
    for (const int button : {INT_MIN, -1, 0, 6, 7, 31, 32, 33, 255, INT_MAX})
        EXPECT_FALSE(gSystem.MouseDown(button) || gSystem.MousePressed(button) ||
                     gSystem.MouseReleased(button))
            << button;
    for (int button = SDL_BUTTON_LEFT; button <= SDL_BUTTON_X2; ++button)
        EXPECT_FALSE(gSystem.MouseDown(button)) << button;
}

// The flipped step counts with its sign turned: x is 1 - 3 - 1 = -3 and y is 2 + 5 - 1 = 6. The
// next poll starts again from zero, and PollEvent reports the wheel as well.
TEST_F(SystemTest, WheelStepsOfACallAreSummed) {
    PushWheel(1, 2);
    PushWheel(-3, 5);
    PushWheel(1, 1, SDL_MOUSEWHEEL_FLIPPED);  // natural scrolling: SDL reports it negated
    gSystem.PollEvents();
    EXPECT_EQ(gSystem.WheelX(), -3);
    EXPECT_EQ(gSystem.WheelY(), 6);
    gSystem.PollEvents();
    EXPECT_EQ(gSystem.WheelX(), 0);
    EXPECT_EQ(gSystem.WheelY(), 0);
    PushWheel(0, 4);
    gSystem.PollEvent();
    EXPECT_EQ(gSystem.WheelY(), 4);
}

TEST_F(SystemTest, WheelSumsStopAtTheIntRange) {
    PushWheel(INT_MAX, INT_MIN);
    PushWheel(INT_MAX, INT_MIN);
    gSystem.PollEvents();
    EXPECT_EQ(gSystem.WheelX(), INT_MAX);
    EXPECT_EQ(gSystem.WheelY(), INT_MIN);
    // The limit applies at each step, not to the final total: -INT_MIN is INT_MAX + 1 and is held
    // at INT_MAX, then -1 gives INT_MAX - 1. Limiting only the total would give INT_MAX.
    PushWheel(INT_MIN, INT_MIN, SDL_MOUSEWHEEL_FLIPPED);  // negated: beyond INT_MAX
    PushWheel(-1, -1);
    gSystem.PollEvents();
    EXPECT_EQ(gSystem.WheelX(), INT_MAX - 1);
    EXPECT_EQ(gSystem.WheelY(), INT_MAX - 1);
}

// The deltas of a call's motion events are summed, whatever else comes between them; the
// position is the last event's. The next call starts from no motion; PollEvent takes one event.
TEST_F(SystemTest, MotionDeltasOfACallAreSummed) {
    PushMotion(3, -2, 10, 20);
    PushWheel(0, 1);
    PushMotion(-5, 7, 5, 27);
    PushMotion(0, 1, 5, 28);
    gSystem.PollEvents();
    EXPECT_EQ(gSystem.MouseDX(), -2);
    EXPECT_EQ(gSystem.MouseDY(), 6);
    EXPECT_EQ(gSystem.mouseX, 5);
    EXPECT_EQ(gSystem.mouseY, 28);
    gSystem.PollEvents();
    EXPECT_EQ(gSystem.MouseDX(), 0);
    EXPECT_EQ(gSystem.MouseDY(), 0);
    EXPECT_EQ(gSystem.mouseX, 5);  // the position carries over
    // Relative mode: the position stays, the deltas come.
    PushMotion(4, 4, 5, 28);
    PushMotion(4, 4, 5, 28);
    gSystem.PollEvent();
    EXPECT_EQ(gSystem.MouseDX(), 4);
    EXPECT_EQ(gSystem.MouseDY(), 4);
    gSystem.PollEvent();
    EXPECT_EQ(gSystem.MouseDX(), 4);
    gSystem.PollEvent();
    EXPECT_EQ(gSystem.MouseDX(), 0);
}

TEST_F(SystemTest, MotionDeltaSumsStopAtTheIntRange) {
    PushMotion(INT_MAX, INT_MIN);
    PushMotion(INT_MAX, INT_MIN);
    gSystem.PollEvents();
    EXPECT_EQ(gSystem.MouseDX(), INT_MAX);
    EXPECT_EQ(gSystem.MouseDY(), INT_MIN);
    // Held, not wrapped: a step back from the end moves off it.
    PushMotion(INT_MAX, INT_MIN);
    PushMotion(-1, 1);
    gSystem.PollEvents();
    EXPECT_EQ(gSystem.MouseDX(), INT_MAX - 1);
    EXPECT_EQ(gSystem.MouseDY(), INT_MIN + 1);
}

// The cursor over a window: shown from Create, hidden and shown again as asked (a second hide
// changes nothing), and shown again in a window made anew.
TEST_F(SystemTest, CursorShowsAndHides) {
    gScreen = CScreen();
    gScreen.Create("cursor", 64, 48);
    EXPECT_TRUE(gSystem.CursorShown());
    gSystem.ShowCursor(false);
    EXPECT_FALSE(gSystem.CursorShown());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    gSystem.ShowCursor(false);
    EXPECT_FALSE(gSystem.CursorShown());
    gSystem.ShowCursor(true);
    EXPECT_TRUE(gSystem.CursorShown());
    gSystem.ShowCursor(false);
    gScreen.Destroy();
    gScreen.Create("cursor", 64, 48, CWindowOptions().WithScale(2));
    EXPECT_TRUE(gSystem.CursorShown());
    gScreen.Destroy();
}

// Without SDL's video there is no relative mode: turning it on is refused with the reason and
// changes nothing; turning it off succeeds. With a window (SDL's dummy driver has a relative mode
// on Linux) the answer is SDL's, and RelativeMouse follows it; the deltas keep coming.
TEST_F(SystemTest, RelativeMouseIsSDLsAnswerAndARefusalKeepsTheReason) {
    EXPECT_FALSE(gSystem.SetRelativeMouse(true));
    const std::string reason = gSystem.Error();
    EXPECT_EQ(reason.rfind("cannot turn relative mouse mode on: ", 0), 0u) << reason;
    EXPECT_GT(reason.size(), std::strlen("cannot turn relative mouse mode on: ")) << reason;
    EXPECT_FALSE(gSystem.RelativeMouse());
    EXPECT_FALSE(SDL_GetRelativeMouseMode());
    EXPECT_TRUE(gSystem.SetRelativeMouse(false));
    EXPECT_STREQ(gSystem.Error(), "");
    EXPECT_FALSE(gSystem.RelativeMouse());

    gScreen = CScreen();
    gScreen.Create("relative", 64, 48);
    const bool on = gSystem.SetRelativeMouse(true);
    EXPECT_EQ(on, SDL_GetRelativeMouseMode() == SDL_TRUE);
    EXPECT_EQ(gSystem.RelativeMouse(), on);
    EXPECT_EQ(*gSystem.Error() == '\0', on) << gSystem.Error();
    PushMotion(-6, 9, 10, 10);
    gSystem.PollEvents();
    EXPECT_EQ(gSystem.MouseDX(), -6);
    EXPECT_EQ(gSystem.MouseDY(), 9);
    EXPECT_TRUE(gSystem.SetRelativeMouse(false));
    EXPECT_FALSE(SDL_GetRelativeMouseMode());
    EXPECT_FALSE(gSystem.RelativeMouse());
    gScreen.Destroy();
}

// A motion between two text events does not split the text, and the multi-byte UTF-8 characters
// come through byte for byte.
TEST_F(SystemTest, TextOfACallIsJoined) {
    PushText("h\xC3\xA9");  // "hé"
    Push(SDL_MOUSEMOTION, 1, 1);
    PushText("llo \xE2\x82\xAC");  // "llo €"
    gSystem.PollEvents();
    EXPECT_STREQ(gSystem.Text(), "h\xC3\xA9llo \xE2\x82\xAC");
    gSystem.PollEvents();
    EXPECT_STREQ(gSystem.Text(), "");
}

TEST_F(SystemTest, TextBeyondTheLimitIsDroppedWholeEvents) {
    // 31-byte events: the limit falls inside one, which is dropped whole.
    const std::string chunk(31, 'x');
    // The number of whole chunks within the limit. With a limit of 100 it would be 3, for 93
    // bytes; a fourth chunk would make 124 and is dropped, while the single "y" still fits as byte
    // 94. The limit must therefore not be a multiple of 31.
    const int fit = CSystem::kMaxText / 31;
    for (int i = 0; i < fit + 5; ++i) PushText(chunk.c_str());
    PushText("y");  // still fits after the dropped ones
    gSystem.PollEvents();
    const std::string text = gSystem.Text();
    EXPECT_EQ(text, std::string(static_cast<size_t>(fit) * 31, 'x') + "y");
    EXPECT_LE(text.size(), static_cast<size_t>(CSystem::kMaxText));
}

// No poll is needed in between: the flag follows the calls directly, and input can be started
// again after a stop.
TEST_F(SystemTest, TextInputStartsAndStops) {
    gSystem.StartTextInput();
    EXPECT_TRUE(gSystem.TextInputActive());
    gSystem.StopTextInput();
    EXPECT_FALSE(gSystem.TextInputActive());
    gSystem.StartTextInput();
    EXPECT_TRUE(gSystem.TextInputActive());
}

TEST_F(SystemTest, StopwatchStartsNearZero) {
    gSystem.StartTimer();
    const float elapsed = gSystem.ElapsedMs();
    EXPECT_GE(elapsed, 0.0f);
    // A loose bound, since a busy machine may pause the test between the two calls.
    EXPECT_LT(elapsed, 100.0f);
    gSystem.Delay(30);
    // One millisecond less than the delay, to leave room for rounding and clock granularity.
    EXPECT_GE(gSystem.ElapsedMs(), 29.0f);
}

// Without StartTimer the start is counter value zero, so the result is the whole counter in
// milliseconds. The tolerance has a part that grows with the value, for single precision, and a
// fixed 100 ms for the time between the two readings.
TEST_F(SystemTest, StopwatchBeforeStartMeasuresFromZero) {
    const double expected = static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
                            static_cast<double>(SDL_GetPerformanceFrequency());
    EXPECT_NEAR(gSystem.ElapsedMs(), expected, expected * 1e-6 + 100.0);
}

// frequency is in ticks per second, so 1500 ticks at 1000000 are 1.5 ms. At 1000 a tick is one
// millisecond, which makes the rounding of the ticks directly visible.
struct TicksCase {
    const char* name;
    friend void PrintTo(const TicksCase& c, std::ostream* os) { *os << c.name; }
    Uint64 ticks, frequency;
    float ms;
};

// The ticks are rounded to single precision before they are scaled.
const TicksCase kTicks[] = {
    {"Zero", 0, 1000000000, 0.0f},
    {"OneSecondInNanoseconds", 1000000000, 1000000000, 1000.0f},
    {"MicrosecondCounter", 1500, 1000000, 1.5f},
    {"ExactUpTo2To24", 16777216, 1000, 16777216.0f},
    // 2^24 + 1 ticks is not a float: it becomes 2^24 before scaling.
    {"BeyondTwoTo24RoundsTheTicks", 16777217, 1000, 16777216.0f},
    // 2^24 + 3 rounds to 2^24 + 4 (ties to even), not to the nearer quotient 2^24 + 3.
    {"TiesToEvenInTheTicks", 16777219, 1000, 16777220.0f},
};

// The conversion depends on its arguments alone, so this table runs without SDL or gSystem.
class TicksTable : public ::testing::TestWithParam<TicksCase> {};

TEST_P(TicksTable, ConvertsTicksToMilliseconds) {
    const TicksCase& c = GetParam();
    // Compared exactly, because the rounding itself is under test: a tolerance of a few units
    // would let the cases near 2^24 pass with the wrong neighbour.
    EXPECT_EQ(TicksToMs(c.ticks, c.frequency), c.ms);
}

INSTANTIATE_TEST_SUITE_P(Stopwatch, TicksTable, ::testing::ValuesIn(kTicks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
