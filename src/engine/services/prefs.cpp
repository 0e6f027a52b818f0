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

#include "platform/files.h"

namespace ve {
namespace {

using Entry = std::variant<int, float, std::string>;
using Entries = std::map<std::string, Entry, std::less<>>;
using Json = nlohmann::ordered_json;

struct Store {
    std::mutex mutex;
    bool loaded = false;
    Entries entries;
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

Result<void> loadLocked(Store& state) {
    state.entries.clear();
    state.loaded = true;
    const std::string path = Prefs::filePath();
    if (!files::fileExists(path)) return {};
    // A few keys; anything near this size is not a preferences file.
    constexpr std::size_t kMaxPrefsBytes = std::size_t{16} << 20;
    Result<std::vector<std::uint8_t>> bytes = files::readAllBytes(path, kMaxPrefsBytes);
    if (!bytes) return bytes.error();
    Result<Entries> entries = parseEntries(*bytes, path);
    if (!entries) return entries.error();
    state.entries = std::move(entries).value();
    return {};
}

// Lazy loading cannot report; whoever wants the reason calls load() at start-up and logs it.
Store& loadedStore(std::unique_lock<std::mutex>& lock) {
    Store& state = store();
    lock = std::unique_lock(state.mutex);
    if (!state.loaded) (void)loadLocked(state);
    return state;
}

template <class T>
T getAs(std::string_view key, T defaultValue) {
    std::unique_lock<std::mutex> lock;
    Store& state = loadedStore(lock);
    const auto found = state.entries.find(key);
    if (found == state.entries.end()) return defaultValue;
    const T* value = std::get_if<T>(&found->second);
    return value ? *value : defaultValue;
}

void put(std::string_view key, Entry entry) {
    std::unique_lock<std::mutex> lock;
    Store& state = loadedStore(lock);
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
    std::unique_lock<std::mutex> lock;
    return loadedStore(lock).entries.contains(key);
}

void Prefs::deleteKey(std::string_view key) {
    std::unique_lock<std::mutex> lock;
    Store& state = loadedStore(lock);
    if (auto found = state.entries.find(key); found != state.entries.end()) state.entries.erase(found);
}

void Prefs::deleteAll() {
    std::unique_lock<std::mutex> lock;
    loadedStore(lock).entries.clear();
}

Result<void> Prefs::save() {
    std::unique_lock<std::mutex> lock;
    Store& state = loadedStore(lock);
    // Replacing invalid UTF-8 keeps a bad string from throwing in the middle of a save.
    const std::string text = toJson(state.entries).dump(4, ' ', false, Json::error_handler_t::replace);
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

std::string Prefs::filePath() { return files::join(files::persistentDataPath(), kFileName); }

}  // namespace ve
