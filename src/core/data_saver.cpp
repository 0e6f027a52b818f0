#include "core/data_saver.h"

#include <algorithm>
#include <set>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/text.h"

namespace files = ve::files;

std::string DataSaver::PathOf(const std::string& dataFileName) {
    return files::join(files::join(files::persistentDataPath(), "data"), dataFileName);
}

std::string DataSaver::DisplayPath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

namespace {

// The paths whose last save in this run failed.
std::set<std::string>& failedSaves() {
    static std::set<std::string> paths;
    return paths;
}

}  // namespace

void DataSaver::noteOutcome(const std::string& path, bool saved) {
    if (saved) {
        failedSaves().erase(path);
    } else {
        failedSaves().insert(path);
    }
}

bool DataSaver::writeText(const std::string& path, std::string json) {
    ve::ascii::encodeInPlace(json);
    ve::Result<void> written;
    const std::string folder = files::directoryName(path);
    if (!files::directoryExists(folder)) written = files::createDirectories(folder);
    if (written) written = files::writeAllBytes(path, std::string_view(json));
    noteOutcome(path, written.ok());
    if (written) {
        ve::log::message("Saved Data to: " + DisplayPath(path));
        return true;
    }
    ve::log::warning("Failed To PlayerInfo Data to: " + DisplayPath(path));
    ve::log::warning("Error: " + written.error().message);
    return false;
}

ve::Result<std::optional<std::string>> DataSaver::readText(const std::string& path) {
    // The usual case costs what any read of the file costs (open, fstat, read); only a file that
    // could not be read is looked at more closely.
    auto text = files::readAllText(path, kMaxFileBytes);
    if (!text) return whyUnread(path, text.error());
    ve::ascii::decodeInPlace(*text);
    return std::optional<std::string>(std::move(*text));
}

ve::Result<std::optional<std::string>> DataSaver::whyUnread(const std::string& path, const ve::Error& readError) {
    if (!files::directoryExists(files::directoryName(path))) {
        ve::log::warning("Directory does not exist");
        return std::optional<std::string>{};
    }
    // Only nothing at all counts as no profile: anything else there (a link to nothing, a FIFO, a
    // device) is the player's and unreadable, and a fresh profile must not be saved over it.
    auto regular = files::regularFileAt(path);
    if (regular && !*regular) {
        ve::log::message("File does not exist");
        return std::optional<std::string>{};
    }
    const ve::Error& error = regular ? readError : regular.error();
    ve::log::warning("Failed To Load Data from: " + DisplayPath(path));
    ve::log::warning("Error: " + error.message);
    reportUnreadable(path, error.message);
    return error;
}

void DataSaver::reportUnreadable(const std::string& path, const std::string& reason) {
    ve::log::error("The data file " + path + " could not be read and was left as it is: " + reason);
}

bool DataSaver::CanSave(const std::string& dataFileName) {
    const std::string path = PathOf(dataFileName);
    if (failedSaves().contains(path)) return false;
    return files::checkWritableFolder(files::directoryName(path)).ok();
}

bool DataSaver::deleteData(const std::string& dataFileName) {
    const std::string path = PathOf(dataFileName + ".json");
    const std::string folder = files::directoryName(path);
    bool deleted = false;
    if (!files::directoryExists(folder)) {
        ve::log::warning("Directory does not exist");
    } else if (!files::fileExists(path)) {
        ve::log::message("File does not exist");
    } else if (auto removed = files::deleteFile(path); removed) {
        ve::log::message("Data deleted from: " + DisplayPath(path));
        deleted = true;
    } else {
        ve::log::warning("Failed To Delete Data: " + removed.error().message);
    }
    if (!files::directoryExists(folder)) (void)files::createDirectories(folder);
    return deleted;
}
