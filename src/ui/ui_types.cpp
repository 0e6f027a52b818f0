// The interface components' entries in the type table.

#include "ui/go_to_scene.h"
#include "ui/modal_window.h"
#include "ui/modal_windows_example.h"

namespace Veltra {

void registerUiTypes() {
    ve::types().add<GoToScene>("GoToScene");
    ve::types().add<ModalWindowButton>("ModalWindowButton");
    ve::types().add<SimpleModalWindow>("SimpleModalWindow");
    ve::types().add<InputModalWindow>("InputModalWindow");
    ve::types().add<ToastModalWindow>("ToastModalWindow");
    ve::types().add<ModalWindowsExample>("ModalWindowsExample");
}

}  // namespace Veltra
