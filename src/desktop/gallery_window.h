#pragma once
// The gallery picker in the window: a request opens the desktop's file chooser (zenity or
// kdialog, whichever is installed, started without a shell); with neither, the game is asked to
// prompt for a path. A picture file dropped on the window answers an open request too.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

#include <SDL.h>

namespace veltra_desktop {

class PlayRecorder;

class WindowGallery {
public:
    // `prompt` asks the player for a path some other way (an input window of the game); it must
    // answer the request itself. It is called when no file chooser can be started.
    explicit WindowGallery(std::function<void()> prompt);
    ~WindowGallery();
    WindowGallery(const WindowGallery&) = delete;
    WindowGallery& operator=(const WindowGallery&) = delete;

    // Every answer the window gives (a chosen or dropped file, a cancel) is written here too, so a
    // recorded drive replays the same pick.
    void setRecorder(PlayRecorder* recorder) { recorder_ = recorder; }

    // A dropped file; other events are left alone. True when the event was used.
    bool handleEvent(const SDL_Event& event);
    // Between frames: answers the request once the chooser has closed.
    void poll();

    // The chooser's command line for a program found on PATH, or nothing when neither is there.
    static std::optional<std::vector<std::string>> chooserCommand();

private:
    void opened();
    void finishChooser(bool exitedWell);
    // Waits for the ended chooser and lets go of its output, answering nothing.
    void closeChooser();
    void answer(std::optional<std::string> path);

    std::function<void()> prompt_;
    PlayRecorder* recorder_ = nullptr;
    pid_t chooser_ = -1;
    int output_ = -1;
    std::string path_;
};

}  // namespace veltra_desktop
