#include "desktop/gallery_window.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "desktop/recorder.h"
#include "platform/gallery.h"
#include "platform/log.h"
#include "packages/gallery.h"

extern char** environ;

namespace veltra_desktop {

namespace {

// Walks PATH by colons, skipping empty entries. With "/usr/bin:/bin", end is 8 and then 13, the
// string's size, because min() caps npos; start becomes 14 and the loop stops.
bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string folders = path;
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + program;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// The chooser writes the chosen path and a line break on its standard output.
pid_t startWithPipe(const std::vector<std::string>& command, int& readEnd) {
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy that dup2 makes on standard
    // output does not inherit the flag, so that one stays open.
    if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    // posix_spawnp returns the error number itself, and zero on success. readEnd is set only on
    // success.
    const int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (failed != 0) {
        ::close(fds[0]);
        return -1;
    }
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    readEnd = fds[0];
    return child;
}

}  // namespace

WindowGallery::WindowGallery(std::function<void()> prompt) : prompt_(std::move(prompt)) {
    ve::packages::gallery::onOpened([this] { opened(); });
}

WindowGallery::~WindowGallery() {
    ve::packages::gallery::onOpened(nullptr);
    if (chooser_ > 0) {
        ::kill(chooser_, SIGTERM);
        ::waitpid(chooser_, nullptr, 0);
    }
    if (output_ >= 0) ::close(output_);
}

std::optional<std::vector<std::string>> WindowGallery::chooserCommand() {
    if (onPath("zenity")) {
        return std::vector<std::string>{"zenity", "--file-selection", "--title=Choose a picture",
                                        "--file-filter=Pictures | *.png *.PNG *.jpg *.JPG *.jpeg *.JPEG"};
    }
    if (onPath("kdialog")) {
        return std::vector<std::string>{"kdialog", "--title", "Choose a picture", "--getopenfilename", ".",
                                        "image/png image/jpeg"};
    }
    return std::nullopt;
}

void WindowGallery::opened() {
    // One chooser at a time: an opening while one runs starts nothing new.
    if (chooser_ > 0) return;
    if (auto command = chooserCommand()) {
        path_.clear();
        chooser_ = startWithPipe(*command, output_);
        if (chooser_ > 0) return;
        ve::log::warning("The file chooser \"" + (*command)[0] + "\" could not be started");
    }
    if (prompt_) prompt_();
}

bool WindowGallery::handleEvent(const SDL_Event& event) {
    if (event.type != SDL_DROPFILE) return false;
    std::string dropped = event.drop.file ? event.drop.file : "";
    SDL_free(event.drop.file);
    if (!ve::gallery::isPicking() || dropped.empty()) return true;
    if (chooser_ > 0) {  // the drop is the answer: the chooser goes without answering
        ::kill(chooser_, SIGTERM);
        closeChooser();
    }
    answer(dropped);
    return true;
}

void WindowGallery::answer(std::optional<std::string> path) {
    if (recorder_) recorder_->command(path ? "pick " + scriptToken(*path) : std::string("pick cancel"));
    (void)ve::packages::gallery::answer(std::move(path));
}

void WindowGallery::poll() {
    if (chooser_ <= 0) return;
    char chunk[512];
    for (;;) {
        // The pipe is non-blocking, so an empty one ends the loop instead of stalling the frame; a
        // path may arrive over several polls.
        const ssize_t got = ::read(output_, chunk, sizeof chunk);
        if (got > 0) {
            path_.append(chunk, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        break;
    }
    int status = 0;
    // With WNOHANG, zero means the chooser is still running.
    if (::waitpid(chooser_, &status, WNOHANG) != chooser_) return;
    // Already reaped here, so clearing the id keeps finishChooser from waiting again.
    chooser_ = -1;
    finishChooser(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

void WindowGallery::closeChooser() {
    if (chooser_ > 0) {
        ::waitpid(chooser_, nullptr, 0);
        chooser_ = -1;
    }
    if (output_ >= 0) {
        ::close(output_);
        output_ = -1;
    }
}

void WindowGallery::finishChooser(bool exitedWell) {
    closeChooser();
    while (!path_.empty() && (path_.back() == '\n' || path_.back() == '\r')) path_.pop_back();
    const bool picked = exitedWell && !path_.empty();
    if (ve::gallery::isPicking()) answer(picked ? std::optional<std::string>(path_) : std::nullopt);
    path_.clear();
}

}  // namespace veltra_desktop
