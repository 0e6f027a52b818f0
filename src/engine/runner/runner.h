#pragma once
// The headless script runner: plays a script of commands against a world, one command a line,
// and writes what it is asked to show on standard output, among the log lines.
//
// Script syntax
//   One command a line; tokens are split on spaces and tabs. Double quotes group a token
//   ("Buy Button" is one token, "" an empty one); inside quotes \" is a quote and \\ a backslash.
//   A token that starts with # begins a comment that runs to the end of the line, so
//   Veltra::QuestPoint#2 is a token and "# not a comment" too.
//
// Commands
//   frames N               runs N frames of the frame time (at most kMostFrames)
//   wait SECONDS           runs frames until that much unscaled time has passed (so it also ends
//                          while the time scale is 0); at most kMostFrames frames
//   timescale [X]          sets the time scale (X >= 0); without X prints "timescale: X"
//   press PATH             taps the button on PATH: the press is queued as input, delivered in the
//                          input phase of the next frame, and that one frame is run. A button whose
//                          object is not active or whose component is disabled cannot be tapped and
//                          is a script error; a tap on a button that is not interactable is
//                          delivered and does nothing, as it would for a player.
//   tap PATH               taps the button on PATH as a finger would, like press, but a button
//                          that is inactive or disabled ignores the tap (no script error)
//   type PATH TEXT         focuses the input field on PATH and sets its text, delivered as input
//                          like press, then runs one frame
//   key NAME down|up       a key change, seen by the next frame (names: ve::input::keyFromName)
//   call TYPE.OP [ARG...]  calls a bindable operation of the first active component of TYPE (in
//                          hierarchy order), at once, between frames; runs no frame. One ARG for
//                          each argument: text, @PATH for an object, a number, or true/false.
//   print PATH             prints "print: PATH {json}" with, in this order, "active" (the object's
//                          own flag), "activeInHierarchy", the keys of ve::widgetState, then
//                          those of the game's print states (addPrintState), in the order added
//   inspect PATH TYPE      prints "inspect: PATH TYPE {"enabled":…,"fields":{…}}" of that component
//   count TYPE             prints "count: TYPE N", the objects carrying TYPE (active or not)
//   links                  prints "links: [...]", the links opened so far
//   scene                  prints "scene: NAME INDEX" of the active scene
//   transform PATH         prints "transform: PATH {"position":[x,y,z],"rotation":[x,y,z]}", the
//                          object's world position and rotation (Euler angles in degrees), to
//                          three decimals
//   random ints N...       queues values for the random source, handed out before its own
//   random floats X...     (ve::random::queueInts and its kin); a sphere point is three numbers
//   random sphere X Y Z...
//   modal                  prints "modal: NAME {json}" of the open modal window ("header",
//                          "body", "buttons": the captions in order, "ignorable"), or "modal: none"
//   quit                   ends the run
//
// Recorded play (what the window writes with --record; see docs/runner.md)
//   seed N                 the seed the recording was made with. A script file whose first
//                          command is seed N is run with that seed (the run starts seeded before
//                          the first scene); anywhere else it is an error unless it is the run's seed.
//   frame SECONDS          runs one frame of that frame time (> 0)
//   input press PATH       queues a press of the button on PATH for the next frame's input
//   input focus PATH       phase, or the focus or end of edit of the input field on PATH; unlike
//   input blur PATH        press and type, no frame is run. The object must exist; whatever its
//                          state, the input is delivered, as a player's click would be.
//   input text TEXT        queues TEXT typed at the end of the focused field (if any)
//   input erase            queues the erasing of the focused field's last character
//   input pause on|off     the application pauses (the window minimised) or resumes, at once
//
// Paths
//   Name/Child/...         object names from a scene root, the first match in child order at
//                          each level (inactive objects included)
//   TYPE#K                 the K-th object (from 1, hierarchy order, active or not) that carries a
//                          component of the registered type TYPE; a text whose part before # is
//                          not a registered type is read as a name path
//   modal:CAPTION          the button with that caption in the open modal window (the most
//                          recently shown one that is still active and not closing)
//
// A command that cannot be carried out prints "script: line N: <reason>" (bounded, with control
// bytes escaped, like every quote of the script's text in it) and ends the run with
// status 2; a script that runs to its end, a quit command, and ve::quitApplication() (at the end
// of the frame that asked) end it with 0.

#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/world.h"
#include "platform/result.h"
#include "platform/widgets.h"

namespace ve::runner {

inline constexpr double kDefaultFrameTime = 1.0 / 60.0;

inline constexpr int kExitOk = 0;
// The run could not start: a bad option, content that does not install, a script that cannot be read.
inline constexpr int kExitCannotStart = 1;
inline constexpr int kExitScriptError = 2;

// The most frames one frames or wait command runs (a week of play at 60 frames a second).
inline constexpr std::uint64_t kMostFrames = 36'288'000;

// At most `longest` bytes of text for a one-line message: line breaks, tabs and other control
// bytes escaped (\n, \t, \x1b), and what is left out counted.
std::string printable(std::string_view text, std::size_t longest);

// Splits one line into tokens; an unterminated quote is an error.
Result<std::vector<std::string>> tokenize(std::string_view line);

// Strict readers of command arguments, for the runner's commands and the game's own.
Result<std::uint64_t> parseCount(std::string_view text);
Result<double> parseNumber(std::string_view text);

// The seed of a recording: N when the first command of the script file is "seed N".
std::optional<std::uint64_t> recordedSeed(const std::string& scriptPath);

// Removes the last UTF-8 character of the text, if any.
void eraseLastCharacter(std::string& text);
// The input field that has the focus (in the active hierarchy), or null.
InputField* focusedField(const detail::World& world);

class Runner {
public:
    // The tokens after the command's name.
    using Args = std::vector<std::string>;
    using Command = std::function<Result<void>(Runner&, const Args& args)>;
    // Receives each line the runner prints, without its line break.
    using Output = std::function<void(std::string_view line)>;
    // Adds keys of its own to what print shows of an object (the game's, for instance).
    using PrintState = std::function<void(const SceneObject& object, nlohmann::ordered_json& state)>;

    explicit Runner(detail::World& world, double frameTime = kDefaultFrameTime);

    // Adds a command, or replaces the one of that name.
    void addCommand(std::string name, Command command);
    // Called by print after the widget keys, in the order added.
    void addPrintState(PrintState state) { printStates_.push_back(std::move(state)); }
    void addPrintedState(const SceneObject& object, nlohmann::ordered_json& state) const {
        for (const auto& add : printStates_) add(object, state);
    }
    bool hasCommand(std::string_view name) const;

    // The default writes to standard output, flushed per line, like the console log sink, so the
    // two stay in order.
    void setOutput(Output output) { output_ = std::move(output); }
    void print(std::string_view line) const;

    // Asks for build index 0 and runs the frame that builds it, so the script's first command
    // sees the first scene (awake and onEnable done; start runs in the next frame).
    void startFirstScene();

    // Plays the script line by line (standard input works as it arrives) and returns the exit status.
    int run(std::istream& script);
    // Carries out one line; blank lines and comments do nothing.
    Result<void> execute(std::string_view line);

    // ---- For commands ----
    detail::World& world() const { return world_; }
    double frameTime() const { return frameTime_; }
    // One frame of the frame time; none once the run is over.
    void step();
    void runFrames(std::uint64_t count);
    // Ends the run after the current command.
    void finish() { finished_ = true; }
    // The run is over: a quit command, or the world was asked to quit.
    bool finished() const { return finished_ || world_.quitRequested(); }

    Result<SceneObject*> resolve(std::string_view path) const;
    // A path that resolves to this object: its name path, or TYPE#K of the given component's type
    // when an earlier object of the same names hides it.
    std::string pathOf(const SceneObject& object, const Component& component) const;

    // The seed the run was started with, which the seed command checks.
    void setSeed(std::uint64_t seed) { seed_ = seed; }
    std::uint64_t seed() const { return seed_; }

private:
    void addBuiltInCommands();

    detail::World& world_;
    double frameTime_;
    Output output_;
    bool finished_ = false;
    std::uint64_t seed_ = 0;
    std::map<std::string, Command, std::less<>> commands_;
    std::vector<PrintState> printStates_;
};

}  // namespace ve::runner
