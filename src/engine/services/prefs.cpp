#include "platform/prefs.h"

#include <cerrno>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/services/json_nesting.h"
#include "platform/files.h"
#include "platform/log.h"

namespace ve {
namespace {

using Entry = std::variant<int, float, std::string>;
using Entries = std::map<std::string, Entry, std::less<>>;
using Json = nlohmann::ordered_json;

struct Store {
    std::mutex mutex;
    bool loaded = false;
    Entries entries;
    // A file that did not parse and could not be copied aside: saving must not replace it.
    bool mustKeepFile = false;
};

Store& store() {
    static Store instance;
    return instance;
}

// Through its shortest decimal form, so 0.1f is written "0.1" and not 0.10000000149011612.
double readableDouble(float value) { return std::stod(fmt::format("{}", value)); }

Json toJson(const Entries& entries) {
    Json object = Json::object();
    for (const auto& [key, entry] : entries) {
        if (const int* number = std::get_if<int>(&entry)) object[key] = *number;
        if (const float* number = std::get_if<float>(&entry)) object[key] = readableDouble(*number);
        if (const std::string* text = std::get_if<std::string>(&entry)) object[key] = *text;
    }
    return object;
}

// A value of a kind prefs never write (an array, an int past 32 bits) is skipped, not fatal:
// losing one odd key beats losing every setting.
std::optional<Entry> entryFrom(const Json& value) {
    if (value.is_number_integer()) {
        const bool fits = value.is_number_unsigned() ? std::in_range<int>(value.get<std::uint64_t>())
                                                     : std::in_range<int>(value.get<std::int64_t>());
        if (fits) return Entry{value.get<int>()};
    } else if (value.is_number_float()) {
        // Past the float range it would come back as infinity: skipped like any value prefs never write.
        const double number = value.get<double>();
        if (std::abs(number) <= std::numeric_limits<float>::max()) return Entry{static_cast<float>(number)};
    } else if (value.is_string()) {
        return Entry{value.get<std::string>()};
    }
    return std::nullopt;
}

Result<Entries> parseEntries(const std::vector<std::uint8_t>& bytes, const std::string& path) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (auto nesting = json::checkNesting(text); !nesting) {
        return makeError(fmt::format("preferences file '{}': {}; using defaults", path, nesting.error().message));
    }
    const Json root = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        return makeError(fmt::format("preferences file '{}' is not a JSON object; using defaults", path));
    }
    Entries entries;
    for (const auto& [key, value] : root.items()) {
        if (std::optional<Entry> entry = entryFrom(value)) entries.insert_or_assign(key, std::move(*entry));
    }
    return entries;
}

// "prefs.json.corrupt", or "prefs.json.corrupt-2" and on when earlier copies are there: an older
// kept file is never overwritten.
std::string freeCopyPath(const std::string& path) {
    const std::string base = path + ".corrupt";
    if (!files::fileExists(base)) return base;
    for (int n = 2;; ++n) {
        std::string candidate = fmt::format("{}-{}", base, n);
        if (!files::fileExists(candidate)) return candidate;
    }
}

// The player's file may be repairable by hand; the next save must not be the end of it.
std::string keepCorruptFile(Store& state, const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::string copy = freeCopyPath(path);
    if (auto kept = files::writeAllBytes(copy, bytes); !kept) {
        state.mustKeepFile = true;
        return fmt::format("it could not be copied aside ({}), so it is left in place and preferences are not "
                           "saved this run",
                           kept.error().message);
    }
    return fmt::format("it was kept as '{}'", copy);
}

Result<void> loadLocked(Store& state) {
    state.entries.clear();
    state.loaded = true;
    state.mustKeepFile = false;
    const std::string path = Prefs::filePath();
    if (!files::fileExists(path)) return {};
    // A few keys; anything near this size is not a preferences file.
    constexpr std::size_t kMaxPrefsBytes = std::size_t{16} << 20;
    Result<std::vector<std::uint8_t>> bytes = files::readAllBytes(path, kMaxPrefsBytes);
    if (!bytes) return bytes.error();
    Result<Entries> entries = parseEntries(*bytes, path);
    if (!entries) {
        return makeError(fmt::format("{}; {}", entries.error().message, keepCorruptFile(state, path, *bytes)));
    }
    state.entries = std::move(entries).value();
    return {};
}

// The store, locked and loaded. A load that went wrong on the way is logged as a warning once the
// lock is released, so a log listener that reads preferences cannot deadlock.
class Session {
public:
    Session() : state_(store()), lock_(state_.mutex) {
        if (state_.loaded) return;
        if (Result<void> loaded = loadLocked(state_); !loaded) warning_ = loaded.error().message;
    }
    ~Session() {
        lock_.unlock();
        if (!warning_.empty()) log::warning(warning_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Store* operator->() { return &state_; }
    Store& operator*() { return state_; }

private:
    Store& state_;
    std::unique_lock<std::mutex> lock_;
    std::string warning_;
};

template <class T>
T getAs(std::string_view key, T defaultValue) {
    Session session;
    Store& state = *session;
    const auto found = state.entries.find(key);
    if (found == state.entries.end()) return defaultValue;
    const T* value = std::get_if<T>(&found->second);
    return value ? *value : defaultValue;
}

void put(std::string_view key, Entry entry) {
    Session session;
    Store& state = *session;
    state.entries.insert_or_assign(std::string(key), std::move(entry));
}

}  // namespace

int Prefs::getInt(std::string_view key, int defaultValue) { return getAs<int>(key, defaultValue); }
void Prefs::setInt(std::string_view key, int value) { put(key, value); }

float Prefs::getFloat(std::string_view key, float defaultValue) { return getAs<float>(key, defaultValue); }
void Prefs::setFloat(std::string_view key, float value) { put(key, value); }

std::string Prefs::getString(std::string_view key, std::string_view defaultValue) {
    return getAs<std::string>(key, std::string(defaultValue));
}
void Prefs::setString(std::string_view key, std::string value) { put(key, std::move(value)); }

bool Prefs::hasKey(std::string_view key) {
    Session session;
    return session->entries.contains(key);
}

void Prefs::deleteKey(std::string_view key) {
    Session session;
    Store& state = *session;
    if (auto found = state.entries.find(key); found != state.entries.end()) state.entries.erase(found);
}

void Prefs::deleteAll() {
    Session session;
    session->entries.clear();
}

Result<void> Prefs::save() {
    Session session;
    Store& state = *session;
    // Replacing invalid UTF-8 keeps a bad string from throwing in the middle of a save.
    const std::string text = toJson(state.entries).dump(4, ' ', false, Json::error_handler_t::replace);
    if (state.mustKeepFile) {
        return makeError("the preferences file " + filePath() + " did not parse and could not be copied aside; "
                         "it is left as it is");
    }
    if (Result<void> folder = files::createDirectories(files::persistentDataPath()); !folder) return folder;
    return files::writeAllBytes(filePath(), text);
}

Result<void> Prefs::load() {
    Store& state = store();
    std::lock_guard lock(state.mutex);
    return loadLocked(state);
}

void Prefs::reset() {
    Store& state = store();
    std::lock_guard lock(state.mutex);
    state.entries.clear();
    state.loaded = false;
}

std::string Prefs::contentsAsJson() {
    Session session;
    return toJson(session->entries).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string Prefs::filePath() { return files::join(files::persistentDataPath(), kFileName); }

}  // namespace ve
