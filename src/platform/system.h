#pragma once
// Handing things to the operating system: for now, opening a link in the player's browser or mail
// program. Headless runs and tests switch to record-only mode so nothing is launched.

#include <string>
#include <vector>

#include "platform/result.h"

namespace ve::system {

// Only http, https and mailto links are opened; anything else (file:, a bare path, another scheme)
// is refused, because link text can come from content or the network and must not launch local
// programs. The link is passed to xdg-open as one argument, never through a shell.
Result<void> openUrl(std::string url);

void setOpenUrlRecordOnly(bool recordOnly);
bool openUrlRecordOnly();
// The accepted links of openUrl calls in record-only mode, oldest first; refused ones are not here.
std::vector<std::string> openedUrls();
void clearOpenedUrls();

}  // namespace ve::system
