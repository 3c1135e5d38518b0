// The input state beyond keys and the mouse: game controllers (from their events, and live from
// SDL's virtual joysticks), window events and dropped files, the events a poll call took, and
// all of these recorded and replayed to the same state.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <kestrova/app/input_state.h>
#include <kestrova/app/system.h>

#include "system_fixture.h"

namespace {

// Builds one controller event, filling the union member that goes with its type. The button and
// axis numbers are narrowed to Uint8 and the value to Sint16, so 200 and -32768 arrive unchanged,
// while a button of -1 would arrive as 255.
SDL_Event PadEvent(Uint32 type, SDL_JoystickID which, int what = 0, int value = 0) {
    SDL_Event e{};
    e.type = type;
    switch (type) {
        case SDL_CONTROLLERAXISMOTION:
            e.caxis.which = which, e.caxis.axis = static_cast<Uint8>(what);
            e.caxis.value = static_cast<Sint16>(value);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            e.cbutton.which = which, e.cbutton.button = static_cast<Uint8>(what);
            e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            break;
        // Added and removed events carry just the pad. SDL itself puts a device index in an added
        // event and an instance id in a removed one; these tests give the same id in both, and
        // expect Id() to return it.
        default: e.cdevice.which = which;
    }
    return e;
}

// For the size events data1 is the width and data2 the height; the other window events here leave
// both at 0.
SDL_Event WindowEvent(Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT, e.window.event = what, e.window.data1 = data1, e.window.data2 = data2;
    return e;
}

// ---- the state on its own

TEST(InputState, PadsTakeTheLowestFreePlaceAndKeepTheirButtonsAndAxes) {
    CInputState state;
    state.BeginPoll();
    state.Handle(PadEvent(SDL_CONTROLLERDEVICEADDED, 7));
    state.Handle(PadEvent(SDL_CONTROLLERDEVICEADDED, 9));
    state.Handle(PadEvent(SDL_CONTROLLERDEVICEADDED, 7));   // known already: nothing
    state.Handle(PadEvent(SDL_CONTROLLERDEVICEADDED, -1));  // not opened: nothing
    // Pad 7 has place 0 and pad 9 place 1 by now. Later events name the pad by its id, never by
    // its place.
    state.Handle(PadEvent(SDL_CONTROLLERBUTTONDOWN, 7, SDL_CONTROLLER_BUTTON_A));
    state.Handle(PadEvent(SDL_CONTROLLERAXISMOTION, 7, SDL_CONTROLLER_AXIS_LEFTX, -20000));
    state.Handle(PadEvent(SDL_CONTROLLERBUTTONDOWN, 9, SDL_CONTROLLER_BUTTON_START));
    state.Handle(PadEvent(SDL_CONTROLLERBUTTONDOWN, 5, SDL_CONTROLLER_BUTTON_B));  // no such pad
    EXPECT_EQ(state.Pads(), 2);
    // The reference is to place 0, not to pad 7. It is read again after further events and poll
    // calls, so the state must update its pads where they stand.
    const CPadState& first = state.Pad(0);
    EXPECT_TRUE(first.Connected() && first.Added());
    EXPECT_EQ(first.Id(), 7);
    EXPECT_TRUE(first.Pressed(SDL_CONTROLLER_BUTTON_A) && first.Down(SDL_CONTROLLER_BUTTON_A));
    EXPECT_FALSE(first.Down(SDL_CONTROLLER_BUTTON_START) || first.Down(SDL_CONTROLLER_BUTTON_B));
    EXPECT_EQ(first.Axis(SDL_CONTROLLER_AXIS_LEFTX), -20000);
    EXPECT_TRUE(state.Pad(1).Down(SDL_CONTROLLER_BUTTON_START));
    // A place that is free or out of range still gives a pad to ask, one that is not connected, so
    // callers need no range check first.
    EXPECT_FALSE(state.Pad(2).Connected());
    EXPECT_FALSE(state.Pad(-1).Connected() || state.Pad(CInputState::kMaxPads).Connected());

    // The next poll call: the edges go, what is held and the axes stay.
    state.BeginPoll();
    EXPECT_FALSE(first.Added() || first.Pressed(SDL_CONTROLLER_BUTTON_A));
    EXPECT_TRUE(first.Down(SDL_CONTROLLER_BUTTON_A));
    EXPECT_EQ(first.Axis(SDL_CONTROLLER_AXIS_LEFTX), -20000);

    // Removed: its place is free, what it held is released; the next pad added takes it.
    state.Handle(PadEvent(SDL_CONTROLLERDEVICEREMOVED, 7));
    // No button-up event was sent: the removal itself releases the held button and sets the axis
    // back to 0, so a game doesn't keep running on input from a pad that is gone.
    EXPECT_FALSE(first.Connected() || first.Down(SDL_CONTROLLER_BUTTON_A));
    EXPECT_TRUE(first.Removed() && first.Released(SDL_CONTROLLER_BUTTON_A));
    EXPECT_EQ(first.Axis(SDL_CONTROLLER_AXIS_LEFTX), 0);
    EXPECT_EQ(state.Pads(), 1);
    state.Handle(PadEvent(SDL_CONTROLLERDEVICEADDED, 11));
    // Pad 11 gets place 0, the lowest free one, while pad 9 stays in place 1 with its button still
    // held. Places don't shift when a pad leaves.
    EXPECT_EQ(state.Pad(0).Id(), 11);
    EXPECT_TRUE(state.Pad(1).Down(SDL_CONTROLLER_BUTTON_START));
}

TEST(InputState, ButtonsAndAxesOutsideSDLsNumbersAnswerNothing) {
    CInputState state;
    state.BeginPoll();
    state.Handle(PadEvent(SDL_CONTROLLERDEVICEADDED, 1));
    state.Handle(PadEvent(SDL_CONTROLLERBUTTONDOWN, 1, 200));
    state.Handle(PadEvent(SDL_CONTROLLERAXISMOTION, 1, 200, 5));
    const CPadState& pad = state.Pad(0);
    // The braces around SDL's constant turn it into an int, because a list looped over like this
    // must have a single element type. The three values are one below the range, the first one
    // past it, and the number the event above carried.
    for (int button : {-1, int{SDL_CONTROLLER_BUTTON_MAX}, 200})
        EXPECT_FALSE(pad.Down(button) || pad.Pressed(button));
    for (int axis : {-1, int{SDL_CONTROLLER_AXIS_MAX}, 200}) EXPECT_EQ(pad.Axis(axis), 0);
}

TEST(InputState, AxisValuesAreZeroInTheDeadZoneThenGrowEvenlyToOne) {
    // The length of the live part of an axis, from the edge of the dead zone to the positive end.
    // It is a float so that the divisions in the table are not integer ones.
    constexpr float kSpan = 32767 - CPadState::kDeadZone;
    const struct {
        int raw;
        float value;
    } rows[] = {
        {0, 0},
        {CPadState::kDeadZone, 0},
        {-CPadState::kDeadZone, 0},
        {CPadState::kDeadZone + 1, 1 / kSpan},
        {20000, (20000 - CPadState::kDeadZone) / kSpan},
        {-20000, -(20000 - CPadState::kDeadZone) / kSpan},
        {32767, 1},
        {-32768, -1},  // one beyond the positive end, held at −1
    };
    for (const auto& row : rows) {
        // A new state for each row, so that a value left from the row before cannot pass for the
        // result of this one.
        CInputState state;
        state.BeginPoll();
        state.Handle(PadEvent(SDL_CONTROLLERDEVICEADDED, 1));
        state.Handle(PadEvent(SDL_CONTROLLERAXISMOTION, 1, SDL_CONTROLLER_AXIS_RIGHTY, row.raw));
        EXPECT_FLOAT_EQ(state.Pad(0).AxisValue(SDL_CONTROLLER_AXIS_RIGHTY), row.value) << row.raw;
    }
}

TEST(InputState, WindowEventsSetFocusSizeAndMinimised) {
    CInputState state;
    // Before any event the window counts as focused and its size is unknown, given as 0.
    EXPECT_TRUE(state.Focused());
    EXPECT_EQ(state.WindowWidth(), 0);
    state.BeginPoll();
    state.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    state.Handle(WindowEvent(SDL_WINDOWEVENT_RESIZED, 800, 600));
    state.Handle(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_FALSE(state.Focused());
    EXPECT_TRUE(state.FocusLost() && !state.FocusGained());
    EXPECT_TRUE(state.Resized());
    EXPECT_EQ(state.WindowWidth(), 800);
    EXPECT_EQ(state.WindowHeight(), 600);
    EXPECT_TRUE(state.Minimized() && !state.Restored());

    state.BeginPoll();
    // Losing focus and being resized are edges that last one poll call; the width and being
    // minimised are conditions that stay until an event changes them.
    EXPECT_FALSE(state.FocusLost() || state.Resized());
    EXPECT_EQ(state.WindowWidth(), 800);
    EXPECT_TRUE(state.Minimized());
    state.Handle(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    state.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    // SDL also sends this event when the program itself changes the size, where RESIZED does not
    // come, so both have to update the width and height.
    state.Handle(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 320, 200));
    EXPECT_TRUE(state.Restored() && !state.Minimized());
    EXPECT_TRUE(state.Focused() && state.FocusGained());
    EXPECT_EQ(state.WindowWidth(), 320);

    // A restore without a minimise before it is not a return.
    state.BeginPoll();
    // SDL sends RESTORED for a maximised window going back to normal size too, so the event alone
    // doesn't prove that the window was minimised.
    state.Handle(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_FALSE(state.Restored());
}

// ---- through gSystem, live

class InputTest : public SystemFixture {
protected:
    // A dropped file as SDL makes it: the path in memory SDL_free releases (the live input
    // does, at the next poll call).
    static void PushDrop(const char* path) {
        SDL_Event e{};
        e.type = SDL_DROPFILE, e.drop.windowID = 1, e.drop.file = SDL_strdup(path);
        Push(e);
    }
    static std::string TempPath(const char* name) {
        // An unset and an empty TMPDIR both fall back to /tmp, so "pad.krec" becomes
        // /tmp/kestrova-input-pad.krec there.
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder && *folder ? folder : "/tmp") + "/kestrova-input-" + name;
    }
};

TEST_F(InputTest, DroppedFilesAndEveryEventOfAPollCallCanBeRead) {
    // Not kept until asked for.
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    gSystem.PollEvents();
    EXPECT_EQ(gSystem.EventCount(), 0);
    // The input state is updated whether or not the events are kept.
    EXPECT_TRUE(gSystem.Input().FocusLost());

    gSystem.KeepEvents(true);
    PushDrop("/tmp/first file.png");
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    PushDrop("/tmp/second.txt");
    gSystem.PollEvents();
    const CInputState& input = gSystem.Input();
    ASSERT_EQ(input.DroppedFiles(), 2);
    EXPECT_STREQ(input.DroppedFile(0), "/tmp/first file.png");
    EXPECT_STREQ(input.DroppedFile(1), "/tmp/second.txt");
    EXPECT_STREQ(input.DroppedFile(2), "");
    EXPECT_TRUE(input.FocusGained());
    ASSERT_EQ(gSystem.EventCount(), 3);
    EXPECT_EQ(gSystem.Events()[0].type, SDL_DROPFILE);
    // The path in the kept event can still be read here, as its memory lives until the next poll
    // call.
    EXPECT_STREQ(gSystem.Events()[2].drop.file, "/tmp/second.txt");
    EXPECT_EQ(gSystem.Events()[1].window.event, SDL_WINDOWEVENT_FOCUS_GAINED);

    // PollEvent takes one at a time; the view holds that one.
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    PushDrop("/tmp/third");
    gSystem.PollEvent();
    EXPECT_EQ(gSystem.EventCount(), 1);
    // The two drops of the previous call are gone and the third is still in the queue: each
    // PollEvent starts a new view, just as PollEvents does.
    EXPECT_EQ(input.DroppedFiles(), 0);
    EXPECT_TRUE(input.FocusLost());
    gSystem.PollEvent();
    ASSERT_EQ(gSystem.EventCount(), 1);
    EXPECT_STREQ(input.DroppedFile(0), "/tmp/third");
    gSystem.PollEvents();
    EXPECT_EQ(gSystem.EventCount(), 0);

    // More events than the first room for them: every one kept, in order.
    for (int i = 0; i < 1000; ++i) {
        SDL_Event e{};
        // The x position serves as a serial number, which shows a lost or reordered event in the
        // loop below.
        e.type = SDL_MOUSEMOTION, e.motion.x = i;
        Push(e);
    }
    gSystem.PollEvents();
    ASSERT_EQ(gSystem.EventCount(), 1000);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(gSystem.Events()[i].motion.x, i);
    gSystem.KeepEvents(false);
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    gSystem.PollEvents();
    EXPECT_EQ(gSystem.EventCount(), 0);
}

TEST_F(InputTest, PadsAreStartedOnlyWhenAskedFor) {
    // SDL_WasInit returns the asked-for flags that are running, so 0 means the controller part is
    // off.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    gSystem.PollEvents();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    ASSERT_TRUE(gSystem.StartGamepads()) << gSystem.Error();
    EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    gSystem.StopGamepads();
    // SDL counts the starts of a subsystem, so this is 0 only when the stop has matched each
    // start.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
}

// A virtual pad of SDL's standard layout, attached and driven while the loop runs.
class CVirtualPad {
public:
    bool Attach() {
        // Needs SDL's joystick part running, so StartGamepads comes first. The pad has SDL's full
        // number of axes and buttons, and no hats.
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index < 0) return false;
        joystick = SDL_JoystickOpen(index);
        return joystick != nullptr;
    }
    // SDL applies a value set here, or by Axis, at its next joystick update, which polling for
    // events brings about. Several changes made between two polls therefore arrive in the same
    // frame.
    void Button(int button, bool down) {
        SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
    }
    void Axis(int axis, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick, axis, value); }
    void Detach() {
        SDL_JoystickClose(joystick);
        // The index is a position in SDL's device list and can shift as devices come and go, so it
        // must still be the one Attach got.
        SDL_JoystickDetachVirtual(index);
    }

private:
    int index = -1;
    SDL_Joystick* joystick = nullptr;
};

// What a frame's input state shows of pads, the window and drops, to compare a replay with.
struct CSnapshot {
    int pads = 0;
    bool connected = false, added = false, removed = false, down = false, pressed = false,
         released = false;
    int axis = 0;
    bool focusLost = false, resized = false;
    int width = 0;
    // Copies of the paths, not pointers, since the originals are freed at the next poll call while
    // the snapshots are kept to the end of the test.
    std::vector<std::string> dropped;
    int events = 0;

    // Compares each field. A new one has to be added here and in Snap, or a replay that differs in
    // it would still pass.
    bool operator==(const CSnapshot& o) const {
        return pads == o.pads && connected == o.connected && added == o.added &&
               removed == o.removed && down == o.down && pressed == o.pressed &&
               released == o.released && axis == o.axis && focusLost == o.focusLost &&
               resized == o.resized && width == o.width && dropped == o.dropped &&
               events == o.events;
    }
};

// Must be called after a poll call and before the next one, as the edges it reads last for one
// call.
CSnapshot Snap() {
    const CInputState& in = gSystem.Input();
    // Place 0 can be read with no pad in it, which is how the removal is seen in the last frame.
    const CPadState& pad = in.Pad(0);
    CSnapshot s;
    s.pads = in.Pads();
    s.connected = pad.Connected(), s.added = pad.Added(), s.removed = pad.Removed();
    s.down = pad.Down(SDL_CONTROLLER_BUTTON_A), s.pressed = pad.Pressed(SDL_CONTROLLER_BUTTON_A);
    s.released = pad.Released(SDL_CONTROLLER_BUTTON_A);
    s.axis = pad.Axis(SDL_CONTROLLER_AXIS_LEFTX);
    s.focusLost = in.FocusLost(), s.resized = in.Resized(), s.width = in.WindowWidth();
    for (int i = 0; i < in.DroppedFiles(); ++i) s.dropped.emplace_back(in.DroppedFile(i));
    s.events = gSystem.EventCount();
    return s;
}

// Googletest prints a failed comparison through this operator. Dropped files appear as a count,
// although the comparison uses their paths.
std::ostream& operator<<(std::ostream& out, const CSnapshot& s) {
    return out << "pads " << s.pads << " connected " << s.connected << " added " << s.added
               << " removed " << s.removed << " down " << s.down << " pressed " << s.pressed
               << " released " << s.released << " axis " << s.axis << " focusLost " << s.focusLost
               << " resized " << s.resized << " width " << s.width << " dropped "
               << s.dropped.size() << " events " << s.events;
}

// A virtual pad is connected, pressed, moved and disconnected while the loop runs, beside
// window events and a drop; recorded, then replayed with no pad there, frame by frame the same.
TEST_F(InputTest, APadAndWindowEventsLiveThenRecordedAndReplayedToTheSameState) {
    const std::string path = TempPath("pad.krec");
    gSystem.KeepEvents(true);
    ASSERT_TRUE(gSystem.StartGamepads()) << gSystem.Error();
    // Recording starts before the pad is attached, so that its added event is in the first
    // recorded frame and a replay can connect it without a device.
    ASSERT_TRUE(gSystem.StartRecording(path.c_str())) << gSystem.Error();
    CVirtualPad pad;
    std::vector<CSnapshot> live;

    ASSERT_TRUE(pad.Attach()) << SDL_GetError();
    gSystem.PollEvents();
    live.push_back(Snap());
    EXPECT_EQ(live.back().pads, 1);
    EXPECT_TRUE(live.back().connected && live.back().added);

    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    gSystem.PollEvents();
    live.push_back(Snap());
    EXPECT_TRUE(live.back().pressed && live.back().down);
    EXPECT_EQ(live.back().axis, -30000);
    // The expected value is worked out with 30000.0f because with whole numbers the division would
    // give 0.
    EXPECT_FLOAT_EQ(gSystem.Input().Pad(0).AxisValue(SDL_CONTROLLER_AXIS_LEFTX),
                    -(30000.0f - CPadState::kDeadZone) / (32767 - CPadState::kDeadZone));
    EXPECT_TRUE(live.back().focusLost);

    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
    Push(WindowEvent(SDL_WINDOWEVENT_RESIZED, 1024, 768));
    PushDrop("/tmp/a dropped file");
    gSystem.PollEvents();
    live.push_back(Snap());
    EXPECT_TRUE(live.back().released && !live.back().down);
    EXPECT_EQ(live.back().width, 1024);
    EXPECT_EQ(live.back().dropped, std::vector<std::string>{"/tmp/a dropped file"});

    pad.Detach();
    gSystem.PollEvents();
    live.push_back(Snap());
    EXPECT_EQ(live.back().pads, 0);
    EXPECT_TRUE(live.back().removed);
    ASSERT_TRUE(gSystem.StopRecording()) << gSystem.Error();
    gSystem.StopGamepads();

    // A fresh system, so nothing of the live run can carry over. Keeping events has to be asked
    // for again, or the event counts would be 0 and differ from the live ones; StartGamepads is
    // left out on purpose, as the pad must come from the recording.
    gSystem = CSystem();
    gSystem.KeepEvents(true);
    ASSERT_TRUE(gSystem.StartReplay(path.c_str())) << gSystem.Error();
    for (size_t frame = 0; frame < live.size(); ++frame) {
        // One poll call replays one recorded frame, so the loop makes as many calls as the live
        // run did, four.
        gSystem.PollEvents();
        EXPECT_EQ(Snap(), live[frame]) << "frame " << frame + 1;
    }
    // The recording is used up after exactly those calls, with no frame left over.
    EXPECT_TRUE(gSystem.ReplayEnded());
    std::remove(path.c_str());
}

}  // namespace
