/*
 * Starts child processes through posix_spawnp and collects them on detached threads, so waiting
 * for a child does not hold up the caller.
 */
#include "engine/services/process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include <fmt/format.h>

extern char** environ;

namespace ve::process {

Result<pid_t> spawn(const std::string& program, const std::vector<std::string>& arguments) {
    // The pointers borrow the strings' buffers, which outlive the call. The two extra slots are
    // argv[0] and the closing null.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t child = 0;
    const int error = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        return makeError(fmt::format("cannot start '{}': {}", program, std::generic_category().message(error)));
    }
    return child;
}

void reapInBackground(pid_t child) {
    std::thread([child] {
        // A signal may interrupt the wait before the child has ended, so EINTR tries again.
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

}  // namespace ve::process
