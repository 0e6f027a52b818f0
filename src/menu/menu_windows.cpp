#include "menu/menu_windows.h"

#include "platform/log.h"

namespace Veltra {

bool ShowMenuWindow(const std::string& header, const std::string&, std::vector<MenuChoice>) {
    ve::log::error("No window could be shown for \"" + header + "\"");
    return false;
}

}  // namespace Veltra
