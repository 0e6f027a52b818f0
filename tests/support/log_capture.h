/*
 * Replaces the log sink for its own lifetime, appending each entry to a list that tests search by
 * exact text, by prefix or by kind. The sink it displaced is kept and put back on destruction, so
 * nested captures must end in the reverse order of their creation.
 */
#pragma once
// Collects log entries for a test instead of printing them.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/log.h"

namespace test {

struct LogEntry {
    ve::LogKind kind;
    std::string text;
    friend bool operator==(const LogEntry&, const LogEntry&) = default;
};

class LogCapture {
public:
    LogCapture() {
        previous_ = ve::log::setSink([this](ve::LogKind kind, std::string_view text) {
            entries.push_back({kind, std::string(text)});
        });
    }
    ~LogCapture() { ve::log::setSink(std::move(previous_)); }
    // The installed sink holds this object's address, so a copy could not take over the capture.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(ve::LogKind kind, const std::string& text) const {
        return std::find(entries.begin(), entries.end(), LogEntry{kind, text}) != entries.end();
    }
    bool containsPrefix(ve::LogKind kind, const std::string& prefix) const {
        // rfind with position 0 matches only at the start of the text.
        return std::any_of(entries.begin(), entries.end(),
                           [&](const LogEntry& e) { return e.kind == kind && e.text.rfind(prefix, 0) == 0; });
    }
    std::size_t count(ve::LogKind kind) const {
        return static_cast<std::size_t>(
            std::count_if(entries.begin(), entries.end(), [&](const LogEntry& e) { return e.kind == kind; }));
    }

    std::vector<LogEntry> entries;

private:
    ve::log::Sink previous_;
};

}  // namespace test
