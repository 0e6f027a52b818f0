/*
 * Hands links to the desktop through xdg-open, or just lists them while record-only is on. The URL
 * is checked before the mode is looked at, so a refused link is neither launched nor recorded. The
 * list has its own mutex; the mode is a separate atomic.
 */
#include "platform/system.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <mutex>
#include <string_view>

#include <fmt/format.h>

#include "engine/services/process.h"

namespace ve::system {
namespace {

std::atomic<bool> gRecordOnly{false};

struct Recorded {
    std::mutex mutex;
    std::vector<std::string> urls;
};

Recorded& recorded() {
    static Recorded instance;
    return instance;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    // The size test must come first: std::equal reads prefix.size() characters of text without
    // looking for its end.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// Spaces and control characters have no place in a link and could confuse the handler's own parsing.
bool hasUnsafeCharacter(std::string_view url) {
    return std::any_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Without the unsigned cast, UTF-8 bytes from 0x80 up could be negative and fail this
        // test.
        return byte <= 0x20 || byte == 0x7F;
    });
}

bool hasAllowedScheme(std::string_view url) {
    constexpr std::array<std::string_view, 3> kSchemes{"http://", "https://", "mailto:"};
    return std::any_of(kSchemes.begin(), kSchemes.end(), [&](std::string_view scheme) {
        return startsWithIgnoringCase(url, scheme) && url.size() > scheme.size();
    });
}

Result<void> checkUrl(std::string_view url) {
    if (!hasAllowedScheme(url)) {
        return makeError(fmt::format("refusing to open '{}': only http, https and mailto links are opened", url));
    }
    if (hasUnsafeCharacter(url)) {
        return makeError(fmt::format("refusing to open '{}': it contains spaces or control characters", url));
    }
    return {};
}

void record(std::string url) {
    std::lock_guard lock(recorded().mutex);
    recorded().urls.push_back(std::move(url));
}

}  // namespace

Result<void> openUrl(std::string url) {
    if (Result<void> checked = checkUrl(url); !checked) return checked;
    if (gRecordOnly.load()) {
        record(std::move(url));
        return {};
    }
    // Success means xdg-open started, not that the link opened: the reaper drops its exit status.
    Result<pid_t> child = process::spawn("xdg-open", {url});
    if (!child) return child.error();
    process::reapInBackground(*child);
    return {};
}

void setOpenUrlRecordOnly(bool recordOnly) { gRecordOnly.store(recordOnly); }
bool openUrlRecordOnly() { return gRecordOnly.load(); }

std::vector<std::string> openedUrls() {
    std::lock_guard lock(recorded().mutex);
    // The copy is made before the lock is released.
    return recorded().urls;
}

void clearOpenedUrls() {
    std::lock_guard lock(recorded().mutex);
    recorded().urls.clear();
}

}  // namespace ve::system
