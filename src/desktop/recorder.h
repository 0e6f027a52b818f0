#pragma once
// Writes what a player does in the window as a play script: the seed, each frame's frame time and
// every input in the frame it reaches the world. Each line is flushed as it is written, so a run
// that crashes still leaves its play up to the last frame. The headless runner replays the file.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/runner/runner.h"
#include "platform/input.h"
#include "platform/result.h"
#include "platform/widgets.h"

namespace veltra_desktop {

class PlayRecorder {
public:
    // Creates (or empties) the file; an error when it cannot be written.
    static ve::Result<std::unique_ptr<PlayRecorder>> open(const std::string& path, const ve::runner::Runner& runner);
    ~PlayRecorder();
    PlayRecorder(const PlayRecorder&) = delete;
    PlayRecorder& operator=(const PlayRecorder&) = delete;

    void seed(std::uint64_t seed);
    void frame(double seconds);
    void key(ve::Key key, bool down);
    void press(const ve::Button& button);
    void focus(const ve::InputField& field);
    void blur(const ve::InputField& field);
    void slide(const ve::Slider& slider, float value);
    void text(std::string_view typed);
    void erase();
    // A line of the game's own commands (a picked picture, an answered window).
    void command(std::string_view line);

private:
    PlayRecorder(std::FILE* file, const ve::runner::Runner& runner) : file_(file), runner_(runner) {}
    void line(std::string_view text);

    std::FILE* file_;
    const ve::runner::Runner& runner_;
    bool failed_ = false;
};

// A token the runner reads back as the same text: quoted, with quotes and backslashes escaped,
// when it is empty or holds blanks, quotes or a #.
std::string scriptToken(std::string_view text);

}  // namespace veltra_desktop
