// What the window adds to the game's input: a gamepad's buttons and sticks (and letting go of
// them when it is pulled out), F11 and Alt+Enter for fullscreen, and the window's size kept.

#include "desktop/window_controls.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "desktop/recorder.h"
#include "platform/files.h"
#include "platform/player_settings.h"
#include "platform/prefs.h"
#include "support/files.h"
#include "support/data_folder.h"
#include "support/temp_dir.h"

namespace veltra_desktop {
namespace {

namespace settings = Veltra::settings;

// Feeds hand-made SDL events to WindowControls and checks what comes of them in the world, the
// play recording and the kept preferences. handleEvent returns true for an event the controls take
// for themselves and false for one the rest of the program should still see. Pad input shows in
// the world's queries once a frame has run, while the fullscreen setting can be read back at once.
// Each test has its own temporary folder, so preferences start out empty.
class WindowControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings::resetWarnings();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        window = SDL_CreateWindow("test", 0, 0, 640, 360, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        ASSERT_NE(window, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        // TearDown runs even when an assertion in SetUp has failed, so the window may still be
        // null.
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    }

    // The event is zeroed first, so it names pad 0 without any pad being open.
    static SDL_Event padButton(Uint8 button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = button;
        return e;
    }
    static SDL_Event padAxis(Uint8 axis, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = axis;
        e.caxis.value = value;
        return e;
    }
    // Makes a first press: the zeroed repeat field marks it as not coming from a held key.
    static SDL_Event key(SDL_Keycode code, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        e.key.keysym.mod = mod;
        return e;
    }

    test::TempDir dir;
    // Built from dir, which must therefore be declared before it; preferences land in
    // data/prefs.json under that folder.
    test::DataFolder data_{dir.file("data")};
    ve::Engine world;
    SDL_Window* window = nullptr;
};

TEST_F(WindowControlsTest, PadEventsReachTheWorldAndTheRecordingAndAnUnpluggedPadLetsGo) {
    ve::runner::Runner runner(world);
    const std::string recording = dir.file("play.play");
    auto recorder = PlayRecorder::open(recording, runner);
    ASSERT_TRUE(recorder.ok());
    WindowControls controls(world, window);
    controls.setRecorder(recorder->get());

    EXPECT_TRUE(controls.handleEvent(padButton(SDL_CONTROLLER_BUTTON_START, true)));
    EXPECT_TRUE(controls.handleEvent(padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767)));
    // About half of the stick's range to the left. Dividing by 32767 or 32768 gives -0.50002 or
    // -0.5, and the tolerance below accepts both.
    EXPECT_TRUE(controls.handleEvent(padAxis(SDL_CONTROLLER_AXIS_LEFTX, -16384)));
    // The press counts as down in this frame; later checks ask padHeld, which stays true until the
    // release.
    world.frame(1.0 / 60.0);
    EXPECT_TRUE(world.padDown(ve::PadButton::Start));
    EXPECT_TRUE(world.keyDown(ve::Key::P)) << "Start pauses as P does";
    EXPECT_FLOAT_EQ(world.padAxisRaw(ve::PadAxis::RightTrigger), 1.0f);
    EXPECT_NEAR(world.padAxisRaw(ve::PadAxis::LeftX), -0.5f, 1e-4);

    // A pad SDL never reported plugged in going away changes nothing.
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 12345;
    EXPECT_TRUE(controls.handleEvent(removed));
    EXPECT_TRUE(world.padHeld(ve::PadButton::Start));

    // A (virtual) pad plugged in and pulled out while held lets go of everything.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    // SDL gives a device index when a pad is added but an instance id when one is removed, so the
    // two events carry different numbers.
    added.cdevice.which = device;
    EXPECT_TRUE(controls.handleEvent(added));
    // The id is looked up before detaching, because the device index no longer names the pad
    // afterwards.
    removed.cdevice.which = SDL_JoystickGetDeviceInstanceID(device);
    SDL_JoystickDetachVirtual(device);
    EXPECT_TRUE(controls.handleEvent(removed));
    // The letting go becomes visible with the next frame, which is also the one where padUp is
    // true.
    world.frame(1.0 / 60.0);
    EXPECT_FALSE(world.padHeld(ve::PadButton::Start));
    EXPECT_TRUE(world.padUp(ve::PadButton::Start));
    EXPECT_EQ(world.padAxisRaw(ve::PadAxis::RightTrigger), 0.0f) << "the bus does not drive on by itself";
    // The recorder is destroyed before its file is read back.
    recorder->reset();
    const std::string written = test::readFile(recording);
    // Looks for each line anywhere in the recording, so their order is not checked. The releases
    // made by unplugging must be there too, or a replay would keep Start and the trigger held.
    for (const char* line : {"pad Start down\n", "pad RightTrigger 1.00\n", "pad LeftX -0.50\n", "pad Start up\n",
                             "pad RightTrigger 0\n"}) {
        EXPECT_NE(written.find(line), std::string::npos) << line << " in " << written;
    }
    EXPECT_FALSE(controls.handleEvent(key(SDLK_a))) << "other keys are the game's";
}

TEST_F(WindowControlsTest, F11AndAltEnterToggleTheKeptFullscreenSetting) {
    WindowControls controls(world, window);
    EXPECT_FALSE(settings::readBool(settings::kFullscreen));
    EXPECT_TRUE(controls.handleEvent(key(SDLK_F11)));
    EXPECT_TRUE(settings::readBool(settings::kFullscreen));
    EXPECT_TRUE(controls.handleEvent(key(SDLK_RETURN, KMOD_LALT)));
    EXPECT_FALSE(settings::readBool(settings::kFullscreen));
    EXPECT_FALSE(controls.handleEvent(key(SDLK_RETURN))) << "Return alone presses the focused button";
    SDL_Event repeat = key(SDLK_F11);
    repeat.key.repeat = 1;
    // The repeat is still taken, so it does not reach the game, but the setting stays as it was.
    EXPECT_TRUE(controls.handleEvent(repeat));
    EXPECT_FALSE(settings::readBool(settings::kFullscreen)) << "a held key toggles once";
    // Two toggles end where they began, yet the file must hold an explicit 0, showing that the
    // change was written out.
    EXPECT_NE(test::readFile(dir.file("data/prefs.json")).find("\"Fullscreen\": 0"), std::string::npos)
        << test::readFile(dir.file("data/prefs.json"));
}

TEST_F(WindowControlsTest, TheWindowOpensAsItWasLeft) {
    EXPECT_EQ(keptWindow(1280, 720).width, 1280) << "the first run opens at the program's size";
    EXPECT_EQ(keptWindow(1280, 720).flags, 0u);
    WindowControls controls(world, window);
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_RESIZED;
    resized.window.data1 = 1000;
    resized.window.data2 = 600;
    // The size is noted, but the event is not used up.
    EXPECT_FALSE(controls.handleEvent(resized)) << "the front end hears of it too";
    // Only the kind of event differs from the resize. The kept size must stay 1000 x 600, with
    // maximised kept beside it as a flag.
    SDL_Event maximised = resized;
    maximised.window.event = SDL_WINDOWEVENT_MAXIMIZED;
    controls.handleEvent(maximised);

    // Drops the values held in memory, so that what follows has to come from the file.
    ve::Prefs::reset();  // as at the next start
    const KeptWindow kept = keptWindow(1280, 720);
    EXPECT_EQ(kept.width, 1000);
    EXPECT_EQ(kept.height, 600);
    EXPECT_EQ(kept.flags, static_cast<Uint32>(SDL_WINDOW_MAXIMIZED));

    // Text where a number belongs: the width falls back to the 1280 passed in.
    ve::Prefs::setString(settings::kWindowWidth, "wide");
    EXPECT_EQ(keptWindow(1280, 720).width, 1280) << "a bad value reads as the default";
}

}  // namespace
}  // namespace veltra_desktop
