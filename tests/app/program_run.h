/*
 * Runs the built binary headless through a shell, each time on the same data folder inside the
 * fixture's temporary directory, and gives back its exit status and standard output split into
 * lines. Tests search those lines by prefix, or read the files left behind. Because the folder
 * outlives a run, a second run in one test sees what the first saved.
 */
#pragma once
// The built program run headless with a script, as a player's tools would run it, and what it
// printed.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace apptest {

struct ProgramRun {
    // Stays -1 when the program could not be started or did not exit normally, for example when a
    // signal ended it.
    int status = -1;
    std::vector<std::string> lines;

    bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    bool hasPrefix(const std::string& prefix) const { return indexOf(prefix) != std::string::npos; }
    std::size_t indexOf(const std::string& prefix) const {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].rfind(prefix, 0) == 0) return i;
        }
        return std::string::npos;
    }
    // The JSON after the last line that starts with prefix.
    nlohmann::json lastJson(const std::string& prefix) const {
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            if (it->rfind(prefix, 0) == 0) return nlohmann::json::parse(it->substr(prefix.size()));
        }
        // With no such line the result is a JSON null, not an exception.
        return nullptr;
    }
};

class ProgramTest : public ::testing::Test {
protected:
    ProgramRun run(const std::string& script, const std::string& extra = "--seed 1") {
        const std::string scriptPath = (dir / "script.play");
        // The temporary stream closes at the end of this statement, so the script is fully on disk
        // before the program starts.
        std::ofstream(scriptPath) << script;
        return runWith("--script " + scriptPath + " " + extra);
    }
    // The shell splits args, so an argument with spaces would need its own quotes.
    ProgramRun runWith(const std::string& args) {
        const std::string command = std::string(VELTRA_BINARY) + " --headless --data-dir " + data() + " " + args +
                                    " 2>/dev/null";
        ProgramRun r;
        FILE* out = popen(command.c_str(), "r");
        if (!out) return r;
        // A longer line arrives in pieces that text joins again, so the buffer doesn't limit line
        // length.
        char buffer[4096];
        std::string text;
        while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
        const int status = pclose(out);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) r.lines.push_back(line);
        return r;
    }
    std::string data() const { return dir.path() + "/data-dir"; }
    std::string profilePath() const { return data() + "/data/player"; }
    std::string readFile(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int runCount() const {
        const std::string prefs = readFile(data() + "/prefs.json");
        // No preferences file reads as an empty string, which counts as zero runs.
        if (prefs.empty()) return 0;
        return nlohmann::json::parse(prefs).value("gameRunCount", 0);
    }

    test::TempDir dir;
};

}  // namespace apptest
