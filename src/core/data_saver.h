#pragma once
// The data store: one record as an indented JSON file of ASCII bytes in the folder "data" under
// the persistent data directory, read back whole.
//
// A load tells three outcomes apart: a record; no record (no folder or no file yet, which the
// menu takes as the first run); and an error, for a file that is there but cannot be read or
// understood. The error is never turned into "no record", because the caller would then save a
// fresh profile over the player's unreadable one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"
#include "platform/result.h"

class DataSaver {
public:
    // The biggest store file read back; a profile is a few kilobytes.
    static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

    // True when the file was written. A failed save is logged and leaves the last good file as it
    // was; callers that show the player's progress tell the player (and try again at the next change).
    template <class T>
    static bool saveData(const T& dataToSave, const std::string& dataFileName) {
        return writeText(PathOf(dataFileName), ve::json::toText(dataToSave, true));
    }

    template <class T>
    static ve::Result<std::optional<T>> loadData(const std::string& dataFileName) {
        const std::string path = PathOf(dataFileName);
        auto text = readText(path);
        if (!text) return text.error();
        if (!*text) return std::optional<T>{};
        auto record = ve::json::fromText<T>(**text);
        if (!record) {
            reportUnreadable(path, record.error().message);
            return record.error();
        }
        return std::optional<T>(std::move(*record));
    }

    // Whether a save of that name could be written now (its folder made, a block of bytes written
    // in it), and the last save of it in this run did not fail: a banner that says progress cannot
    // be saved follows this, so a scene started after failed saves still shows it.
    static bool CanSave(const std::string& dataFileName);

    // Removes "<name>.json" (not the file that saveData writes); true when a file was removed.
    static bool deleteData(const std::string& dataFileName);

    // Logs the error that names an unreadable file and says it was left as it is.
    static void reportUnreadable(const std::string& path, const std::string& reason);

    // <persistent data directory>/data/<name>
    static std::string PathOf(const std::string& dataFileName);
    // The path as the store's messages show it, with "\" for every "/".
    static std::string DisplayPath(std::string path);

private:
    static bool writeText(const std::string& path, std::string json);
    static void noteOutcome(const std::string& path, bool saved);
    static ve::Result<std::optional<std::string>> readText(const std::string& path);
    static ve::Result<std::optional<std::string>> whyUnread(const std::string& path, const ve::Error& readError);
};

// Arrays of records as {"Items": [...]}.
template <class T>
struct JsonItems {
    std::vector<T> Items;
    VE_JSON_RECORD(JsonItems, Items)
};

class JsonHelper {
public:
    template <class T>
    static ve::Result<std::vector<T>> FromJson(std::string_view json) {
        auto wrapper = ve::json::fromText<JsonItems<T>>(json);
        if (!wrapper) return wrapper.error();
        return std::move(wrapper->Items);
    }

    template <class T>
    static std::string ToJson(const std::vector<T>& array, bool prettyPrint = false) {
        return ve::json::toText(JsonItems<T>{array}, prettyPrint);
    }
};
