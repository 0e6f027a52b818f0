// Without a desktop file chooser the window asks for a picture's path in one of the game's input
// windows. It cannot be dismissed with Escape: the gallery request must always get its answer.

#include "gallery_prompt.h"

#include "platform/log.h"
#include "packages/gallery.h"
#include "ui/modal_window.h"

namespace veltra_app {

void askForPicturePath() {
    auto window = InputModalWindow::Create(false);
    if (!window) {
        ve::log::error("No window to ask for a picture: " + window.error().message);
        (void)ve::packages::gallery::answer(std::nullopt);
        return;
    }
    auto shown = (*window)
                     ->SetHeader("Choose a picture")
                     ->SetBody("Type the path of a PNG or JPEG file, or drop the file on the window.")
                     ->SetInputField(
                         [](std::string path) {
                             if (!ve::gallery::isPicking()) return;
                             (void)ve::packages::gallery::answer(path.empty() ? std::nullopt
                                                                         : std::optional<std::string>(path));
                         },
                         "", "/home/me/Pictures/bus.jpg")
                     ->AddButton("Cancel",
                                 [] {
                                     if (ve::gallery::isPicking()) (void)ve::packages::gallery::answer(std::nullopt);
                                 },
                                 ModalButtonType::Normal)
                     ->Show();
    if (!shown) {
        ve::log::error("No window to ask for a picture: " + shown.error().message);
        (void)ve::packages::gallery::answer(std::nullopt);
    }
}

}  // namespace veltra_app
