/*
 * Plays a script: the first token of a line picks a command from the table, and the command gets
 * the remaining tokens and the runner itself, through which it can advance the world, print or end
 * the run. A failed command ends the run with its line number; once the run is finished, step does
 * nothing.
 */
#include "engine/runner/runner.h"

#include <cstdio>

#include "engine/runner/runner_internal.h"

namespace ve::runner {

namespace {

constexpr std::size_t kLongestError = 400;

void writeLine(std::string_view line) {
    std::string out(line);
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

// ---- Runner ----

Runner::Runner(detail::World& world, double frameTime) : world_(world), frameTime_(frameTime), output_(writeLine) {
    addBuiltInCommands();
}

void Runner::addCommand(std::string name, Command command) { commands_[std::move(name)] = std::move(command); }

bool Runner::hasCommand(std::string_view name) const { return commands_.find(name) != commands_.end(); }

void Runner::print(std::string_view line) const {
    if (output_) output_(line);
}

void Runner::startFirstScene() {
    world_.loadScene(0);
    step();
}

void Runner::step() {
    if (!finished()) world_.frame(frameTime_);
}

void Runner::runFrames(std::uint64_t count) {
    // Tested before each frame because a frame may itself ask to quit: with count 600 and a quit
    // in the tenth frame, 590 are left out.
    for (std::uint64_t i = 0; i < count && !finished(); ++i) step();
}

Result<void> Runner::execute(std::string_view line) {
    auto tokens = tokenize(line);
    if (!tokens) return tokens.error();
    if (tokens->empty()) return {};
    const std::string name = tokens->front();
    auto command = commands_.find(name);
    if (command == commands_.end()) return makeError("unknown command " + inQuotes(name));
    tokens->erase(tokens->begin());
    // Copied: a command may add or replace commands while it runs.
    const Command run = command->second;
    return run(*this, *tokens);
}

int Runner::run(std::istream& script) {
    std::string line;
    // The end of the run is tested before reading, so after a quit no further line is awaited from
    // standard input.
    for (int number = 1; !finished() && std::getline(script, line); ++number) {
        auto done = execute(line);
        if (!done) {
            print("script: line " + std::to_string(number) + ": " + printable(done.error().message, kLongestError));
            return kExitScriptError;
        }
    }
    return kExitOk;
}

}  // namespace ve::runner
