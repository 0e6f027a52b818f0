#pragma once
// Player preferences: a small process-wide key-value store (volume, last route, consent flags).
// Kept in memory and written as one JSON file, "prefs.json" in the persistent data folder, only
// when save() is asked for. The first access loads that file if nothing was loaded yet.
//
// A preferences file that does not parse must never take the game down or be lost behind the
// player's back: it loads as empty and a copy is kept beside it ("prefs.json.corrupt", or
// "prefs.json.corrupt-2" and on, never over an earlier copy) before a save can replace it. load()
// reports why; the first access logs it as a warning. When no copy can be written, save() refuses
// to replace the file for the rest of the run.

#include <string>
#include <string_view>

#include "platform/result.h"

namespace ve {

class Prefs {
public:
    static constexpr std::string_view kFileName = "prefs.json";

    // A value stored under another type reads as the default.
    static int getInt(std::string_view key, int defaultValue = 0);
    static void setInt(std::string_view key, int value);
    static float getFloat(std::string_view key, float defaultValue = 0.0f);
    static void setFloat(std::string_view key, float value);
    static std::string getString(std::string_view key, std::string_view defaultValue = {});
    static void setString(std::string_view key, std::string value);

    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    static void deleteAll();  // in memory; the file changes at the next save()

    // Writes every value, atomically, creating the data folder if needed.
    static Result<void> save();
    // Replaces what is in memory with the file; a missing file loads as empty without error.
    static Result<void> load();
    // Forgets everything in memory, so the next access loads again (tests, a changed data folder).
    static void reset();

    static std::string filePath();
    // Everything in memory as one line of JSON, keys in order.
    static std::string contentsAsJson();
};

}  // namespace ve
