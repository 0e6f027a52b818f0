// A recording made in the window by one build replays on every build to the log the window printed
// and the data folder it left, byte for byte (tests/fixtures/recordings/README.md tells how it was
// made and how to refresh it when the game changes on purpose).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/files.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using test::filesIn;


void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// The log with the data folder written as <data>, whichever way round its slashes are printed.
std::string withDataFolderNamed(std::string log, const std::string& dataDir) {
    std::string backslashed = dataDir;
    for (char& c : backslashed) c = c == '/' ? '\\' : c;
    replaceAll(log, dataDir, "<data>");
    replaceAll(log, backslashed, "<data>");
    return log;
}

// The line where two texts first differ, for a readable failure.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    std::istringstream a(expected);
    std::istringstream b(actual);
    std::string lineA;
    std::string lineB;
    for (int n = 1;; ++n) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB) return "no difference";
        if (!moreA || !moreB || lineA != lineB) {
            return "line " + std::to_string(n) + ":\n  recorded: " + (moreA ? lineA : "(end)") +
                   "\n  replayed: " + (moreB ? lineB : "(end)");
        }
    }
}

struct Replay {
    int status = -1;
    std::string log;
};

Replay replay(const fs::path& recording, const std::string& dataDir) {
    const std::string command = std::string(VELTRA_BINARY) + " --headless --content " + VELTRA_TEST_CONTENT +
                                " --data-dir " + dataDir + " --script " + recording.string() + " 2>/dev/null";
    Replay r;
    FILE* out = ::popen(command.c_str(), "r");
    if (!out) return r;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, out)) r.log.append(buffer, n);
    const int status = ::pclose(out);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(Recording, WindowDriveReplaysToTheRecordedLogAndDataFolderOnThisBuild) {
    const fs::path fixtures = fs::path(VELTRA_TEST_FIXTURES) / "recordings";
    const fs::path recording = fixtures / "harbour_town_drive.play";
    ASSERT_EQ(test::readFile(recording).rfind("seed 4242\n", 0), 0u) << "the recording names its seed first";

    test::TempDir dir;
    const std::string data = dir / "data";
    const Replay run = replay(recording, data);
    ASSERT_EQ(run.status, 0) << run.log.substr(run.log.size() > 2000 ? run.log.size() - 2000 : 0);

    const std::string recorded = test::readFile(fixtures / "harbour_town_drive.out");
    const std::string replayed = withDataFolderNamed(run.log, data);
    EXPECT_TRUE(replayed == recorded) << firstDifference(recorded, replayed);
    // The drive earned fares, so the profile and the achievement totals say something.
    EXPECT_NE(recorded.find("Achievement won : First Fare"), std::string::npos);

    const auto left = filesIn(data);
    const auto expected = filesIn(fixtures / "harbour_town_drive.data");
    ASSERT_EQ(expected.size(), 3u);  // the profile, the achievement totals and the preferences
    for (const auto& [name, bytes] : expected) {
        const auto found = left.find(name);
        ASSERT_NE(found, left.end()) << name << " was not written";
        EXPECT_EQ(found->second, bytes) << name;
    }
    EXPECT_EQ(left.size(), expected.size());
}

}  // namespace
