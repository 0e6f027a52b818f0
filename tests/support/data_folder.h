#pragma once
// Points the game's data folder, where the preferences live, at a folder of one test for as long
// as it lasts, then puts the previous one back. The preferences start and end empty, so no test
// sees another's.

#include <string>

#include "platform/files.h"
#include "platform/prefs.h"

namespace test {

class DataFolder {
public:
    explicit DataFolder(const std::string& path) : previous_(ve::files::persistentDataPath()) {
        ve::files::setPersistentDataPath(path);
        ve::Prefs::reset();
    }
    ~DataFolder() {
        ve::Prefs::reset();
        ve::files::setPersistentDataPath(previous_);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

private:
    std::string previous_;
};

}  // namespace test
