// Without a desktop file chooser the window asks for a picture's path in one of the game's input
// windows. Whatever ends the window answers the open gallery request: a path that names a picture,
// its Cancel, Escape, its close control or its backdrop (a cancel), or a file dropped on the window
// (which answers the request itself and closes the window). A path that names no picture keeps
// the question open, in a window that says why.

#include "gallery_prompt.h"

#include <array>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <filesystem>

#include "platform/gallery.h"
#include "platform/log.h"
#include "platform/modal_hook.h"
#include "packages/gallery.h"
#include "ui/modal_window.h"

namespace veltra_app {

namespace {

constexpr const char* kAsk = "Type the path of a PNG or JPEG file, or drop the file on the window.";

// The window asking now; an older one closing behind it answers nothing.
ve::ObjectRef& currentPrompt() {
    static ve::ObjectRef window;
    return window;
}

// Watches its prompt: closed without an answer, the request is cancelled; the request answered
// some other way (a dropped file), the prompt closes.
class PicturePrompt : public ve::Component {
public:
    static void describe(ve::TypeBuilder<PicturePrompt>&) {}

protected:
    void update() override {
        if (currentPrompt().get() != &object()) return;
        const ve::ui::ModalView* view = ve::ui::modalView(object());
        if (!view) return;
        if (!view->modalVisible()) {
            currentPrompt() = {};
            if (ve::gallery::isPicking()) (void)ve::packages::gallery::answer(std::nullopt);
        } else if (!ve::gallery::isPicking()) {
            currentPrompt() = {};
            if (auto* window = object().getComponent<InputModalWindow>()) window->Close();
        }
    }
};

// Why the path names no picture the game can read, or nothing when it does.
std::optional<std::string> whyNotAPicture(const std::string& path) {
    if (path.empty()) return "Type a path first.";
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) return "There is no file at \"" + path + "\".";
    if (!std::filesystem::is_regular_file(status)) return "\"" + path + "\" is not a file.";
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, 8> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size()) && in.gcount() < 3) {
        return "\"" + path + "\" cannot be read.";
    }
    const bool png = head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G';
    const bool jpeg = head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
    if (!png && !jpeg) return "\"" + path + "\" is not a PNG or JPEG picture.";
    return std::nullopt;
}

void ask(const std::string& problem, const std::string& typed);

void submitted(const std::string& path) {
    if (!ve::gallery::isPicking()) return;
    if (auto problem = whyNotAPicture(path)) {
        ask(*problem, path);
        return;
    }
    currentPrompt() = {};
    (void)ve::packages::gallery::answer(path);
}

void ask(const std::string& problem, const std::string& typed) {
    auto window = InputModalWindow::Create(true);
    if (!window) {
        ve::log::error("No window to ask for a picture: " + window.error().message);
        currentPrompt() = {};
        (void)ve::packages::gallery::answer(std::nullopt);
        return;
    }
    currentPrompt() = ve::ObjectRef(&(*window)->object());
    (*window)->object().addComponent<PicturePrompt>();
    auto shown = (*window)
                     ->SetHeader("Choose a picture")
                     ->SetBody(problem.empty() ? std::string(kAsk) : problem + "\n" + kAsk)
                     ->SetInputField([](std::string path) { submitted(path); }, typed, "/home/me/Pictures/bus.jpg")
                     ->AddButton("Cancel", [] {}, ModalButtonType::Normal)
                     ->Show();
    if (!shown) {
        ve::log::error("No window to ask for a picture: " + shown.error().message);
        currentPrompt() = {};
        (void)ve::packages::gallery::answer(std::nullopt);
    }
}

}  // namespace

void askForPicturePath() { ask("", ""); }

}  // namespace veltra_app
