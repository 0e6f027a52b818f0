/*
 * Checks how DataSaver writes, reads and deletes a player's profile, working on real files in a
 * temporary folder. Most tests either save through DataSaver and read the bytes back, or plant
 * bytes, links or special files at the profile's path and look at the result and the log. The rule
 * running through them is that a missing profile is a normal empty result, while one that cannot
 * be read is an error and stays untouched. The last test kills a saving process again and again to
 * show that the file on disk is whole each time.
 */
#include "core/data_saver.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/player.h"
#include "platform/files.h"
#include "platform/random.h"
#include "support/files.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace Veltra {
namespace {

using ve::LogKind;

class DataSaverTest : public ::testing::Test {
protected:
    void SetUp() override { ve::files::setPersistentDataPath(dir.path()); }

    // The file is named exactly as the key given to saveData, with no extension added.
    std::string profilePath() const { return dir.path() + "/data/player"; }
    std::string readProfile() const { return test::readFile(profilePath()); }
    // Goes round DataSaver, so a test can plant bytes that a save would never write.
    void writeProfile(const std::string& bytes) { test::writeFile(profilePath(), bytes); }

    test::TempDir dir;
    test::LogCapture log;
};

// Everything but the money is fixed, so the expected profile can be rebuilt from the money alone;
// the kill test uses this to check a whole file by one number.
Player profileWithMoney(int money) {
    Player p;
    p.SetPlayerName("player");
    p.AddMoney(money);
    p.SetCurrentVehicle(1);
    p.SetCurrentMap(1);
    p.AddToPlayerVehicleList(Vehicle("Bus", 1, 0, 300, 250, 200, 80, 100));
    p.AddToPlayerMapList(Map("Town", 1, 0, "Map1"));
    return p;
}

TEST_F(DataSaverTest, MissingFolderThenMissingFileYieldNoRecord) {
    // A missing folder and a missing file are both successes without a value; they differ only in
    // what is logged, a warning for the folder and a plain entry for the file.
    auto none = DataSaver::loadData<Player>("player");
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none->has_value());
    EXPECT_TRUE(log.contains(LogKind::Warning, "Directory does not exist"));

    std::filesystem::create_directories(dir.path() + "/data");
    auto stillNone = DataSaver::loadData<Player>("player");
    ASSERT_TRUE(stillNone.ok());
    EXPECT_FALSE(stillNone->has_value());
    EXPECT_TRUE(log.contains(LogKind::Log, "File does not exist"));
}

TEST_F(DataSaverTest, SaveCreatesFolderWritesIndentedTextAndLogsBackslashedPath) {
    DataSaver::saveData(profileWithMoney(1150), "player");
    std::string expectedPath = profilePath();
    std::replace(expectedPath.begin(), expectedPath.end(), '/', '\\');
    EXPECT_TRUE(log.contains(LogKind::Log, "Saved Data to: " + expectedPath));
    const std::string text = readProfile();
    // rfind with position 0 matches only at the start of the text, so this pins the first members,
    // their order and the four-space indent.
    EXPECT_EQ(text.rfind("{\n    \"PlayerName\": \"player\",\n    \"PlayerMoney\": 1150,", 0), 0u) << text;

    // The second profile is shorter than the first, so leftover bytes of the old file would show
    // up in the load or in the search for 1150.
    DataSaver::saveData(profileWithMoney(7), "player");
    auto back = DataSaver::loadData<Player>("player");
    ASSERT_TRUE(back.ok() && back->has_value());
    EXPECT_EQ(**back, profileWithMoney(7));
    EXPECT_EQ(readProfile().find("1150"), std::string::npos);
}

TEST_F(DataSaverTest, NonAsciiIsStoredAsQuestionMarks) {
    Player p = profileWithMoney(0);
    // Saving replaces each character beyond ASCII by one question mark, however many bytes it
    // takes: the four-byte emoji becomes a single one.
    p.SetPlayerName("Zoë 🚌");
    DataSaver::saveData(p, "player");
    auto back = DataSaver::loadData<Player>("player");
    ASSERT_TRUE(back.ok() && back->has_value());
    EXPECT_EQ((*back)->GetPlayerName(), "Zo? ?");

    // Reading goes by bytes instead: the two bytes of the accented letter and the stray one after
    // it give three question marks.
    writeProfile("{\"PlayerName\": \"caf\xC3\xA9\xFF\", \"PlayerMoney\": 5}");
    auto high = DataSaver::loadData<Player>("player");
    ASSERT_TRUE(high.ok() && high->has_value());
    EXPECT_EQ((*high)->GetPlayerName(), "caf???");
}

TEST_F(DataSaverTest, MissingAndUnknownMembersStillLoad) {
    // Absent members keep their defaults, unknown ones are skipped at both levels, and a negative
    // amount is loaded as it stands.
    writeProfile(R"({"PlayerMoney": -40, "favouriteColour": "green", "mapsOwned": [{"MapId": 2, "extra": 1}]})");
    auto loaded = DataSaver::loadData<Player>("player");
    ASSERT_TRUE(loaded.ok() && loaded->has_value());
    EXPECT_EQ((*loaded)->GetCurrentPlayerMoney(), -40);
    EXPECT_EQ((*loaded)->GetPlayerName(), "");
    ASSERT_EQ((*loaded)->GetPlayerMapList().size(), 1u);
    EXPECT_EQ((*loaded)->GetPlayerMapList()[0].GetMapId(), 2);
}

TEST_F(DataSaverTest, UnreadableFileIsAnErrorAndIsLeftAsItIs) {
    // Nothing at all, text cut short, members of the wrong type, a number too large for an int and
    // a list where an object belongs all count as unreadable, not as an absent profile.
    const std::string cases[] = {
        "",
        "{\n    \"PlayerName\": \"player\",\n    \"PlayerMo",
        R"({"PlayerName": 12})",
        R"({"PlayerMoney": "lots"})",
        R"({"PlayerMoney": 99999999999})",
        R"({"vehiclesOwned": [{"VehicleId": true}]})",
        R"([1, 2, 3])",
        "\xFF\xFE\x00garbage",
    };
    for (const std::string& bytes : cases) {
        log.entries.clear();
        writeProfile(bytes);
        auto loaded = DataSaver::loadData<Player>("player");
        EXPECT_FALSE(loaded.ok()) << bytes;
        EXPECT_TRUE(log.containsPrefix(LogKind::Error, "The data file " + profilePath())) << bytes;
        // The load must not repair, empty or move the file, so the bytes are compared after every
        // case.
        EXPECT_EQ(readProfile(), bytes);
    }
}

// The texts of a few errors exactly, bytes beyond ASCII among them (they are read as '?'): what
// the player is told does not change with the reader behind it.
TEST_F(DataSaverTest, UnreadableTextIsReportedInTheSameWords) {
    // Columns count from 1: the object in the second case fills 19 characters, so the stray byte
    // stands at column 20. Member paths count list entries from 0, so the second map is
    // mapsOwned[1].
    const std::pair<std::string, std::string> cases[] = {
        {"\xFF\xFE\x00garbage",
         "malformed JSON: parse error at line 1, column 1: syntax error while parsing value - invalid literal; last "
         "read: '?'"},
        {"{\"PlayerName\": \"a\"}\xFF",
         "malformed JSON: parse error at line 1, column 20: syntax error while parsing value - invalid literal; last "
         "read: '\"a\"}?'; expected end of input"},
        {R"({"vehiclesOwned": [{"VehicleId": 99999999999}]})",
         "JSON member 'vehiclesOwned[0].VehicleId': expected an integer from -2147483648 to 2147483647, found "
         "99999999999"},
        {"{\"PlayerName\": \"caf\xC3\xA9\", \"mapsOwned\": [{\"MapId\": 1}, {\"MapId\": true}]}",
         "JSON member 'mapsOwned[1].MapId': expected an integer, found a boolean"},
    };
    for (const auto& [bytes, message] : cases) {
        writeProfile(bytes);
        auto loaded = DataSaver::loadData<Player>("player");
        ASSERT_FALSE(loaded.ok()) << bytes;
        EXPECT_EQ(loaded.error().message, message);
    }
}

TEST_F(DataSaverTest, FailedWriteLogsTwoWarningsAndKeepsGoing) {
    // A regular file where the data folder should be: the folder cannot be made.
    std::ofstream(dir.path() + "/data") << "not a folder";
    DataSaver::saveData(profileWithMoney(1), "player");
    ASSERT_EQ(log.count(LogKind::Warning), 2u);
    EXPECT_TRUE(log.containsPrefix(LogKind::Warning, "Failed To PlayerInfo Data to: "));
    EXPECT_TRUE(log.containsPrefix(LogKind::Warning, "Error: "));
}

// Something at the profile's path that is not a readable file is the player's business: it is
// reported as unreadable, never taken for "no profile yet", and a save never replaces it.
TEST_F(DataSaverTest, WhatIsNotARegularFileIsUnreadableAndNeverReplaced) {
    // Each case builds one kind of entry at the path it is given; reason is the part of the load's
    // message that must name that kind.
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        const char* reason;
    };
    // Link targets are resolved from the link's own folder, so a link named player that leads to
    // player points at itself. The device supplies bytes without end, so a reader that opened it
    // would never finish.
    const std::vector<Case> cases = {
        {"a folder", [](const std::string& p) { std::filesystem::create_directories(p + "/keep"); }, "a folder"},
        {"a link to nothing", [](const std::string& p) { std::filesystem::create_symlink("gone.json", p); },
         "a link that leads to no file"},
        {"a loop of links", [](const std::string& p) { std::filesystem::create_symlink("player", p); },
         "a link that leads to no file"},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "a FIFO"},
        {"a link to a device", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "a device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is rebuilt for each case, so that what the last one made is gone; remove_all
        // deletes a link without touching its target.
        std::filesystem::remove_all(dir.path() + "/data");
        std::filesystem::create_directories(dir.path() + "/data");
        c.make(profilePath());
        // symlink_status describes the link and not what it leads to, so a save that put a regular
        // file in the link's place would show as a changed type.
        const auto before = std::filesystem::symlink_status(profilePath()).type();

        auto loaded = DataSaver::loadData<Player>("player");
        ASSERT_FALSE(loaded.ok());
        EXPECT_NE(loaded.error().message.find(c.reason), std::string::npos) << loaded.error().message;
        EXPECT_FALSE(DataSaver::saveData(profileWithMoney(1), "player"));

        EXPECT_EQ(std::filesystem::symlink_status(profilePath()).type(), before);
        // The refused save must not leave a temporary file next to the entry either.
        EXPECT_EQ(test::entriesOf(dir.path() + "/data"), std::vector<std::string>{"player"});
    }
}

TEST_F(DataSaverTest, ALinkToAFileIsSavedThroughTheLink) {
    std::filesystem::create_directories(dir.path() + "/data");
    std::filesystem::create_directories(dir.path() + "/elsewhere");
    test::writeFile(dir.path() + "/elsewhere/real", "{}");
    // The target is relative to the data folder, where the link lies, not to the working
    // directory.
    std::filesystem::create_symlink("../elsewhere/real", profilePath());

    ASSERT_TRUE(DataSaver::saveData(profileWithMoney(77), "player"));

    EXPECT_TRUE(std::filesystem::is_symlink(profilePath()));
    EXPECT_EQ(std::filesystem::read_symlink(profilePath()), "../elsewhere/real");
    auto loaded = DataSaver::loadData<Player>("player");
    ASSERT_TRUE(loaded.ok() && loaded->has_value());
    EXPECT_EQ((*loaded)->GetCurrentPlayerMoney(), 77);
    // The new content reached the target's folder with no other file left beside it.
    EXPECT_EQ(test::entriesOf(dir.path() + "/elsewhere"), std::vector<std::string>{"real"});
}

TEST_F(DataSaverTest, DeleteDataAddressesTheJsonFile) {
    DataSaver::saveData(profileWithMoney(1), "player");
    // deleteData adds .json to the name while saveData does not, so there is no player.json yet
    // and the file named player stays.
    EXPECT_FALSE(DataSaver::deleteData("player"));
    EXPECT_TRUE(log.contains(LogKind::Log, "File does not exist"));
    DataSaver::saveData(profileWithMoney(1), "player.json");
    EXPECT_TRUE(DataSaver::deleteData("player"));
    EXPECT_TRUE(std::filesystem::exists(profilePath()));
}

// A child saves ever-changing profiles and is killed at arbitrary moments; every time, the file on
// disk must still be one of the profiles it saved, whole.
TEST_F(DataSaverTest, SurvivesKillsInTheMiddleOfSaves) {
    // The fixed seed repeats the number of saves in each round; the exact moment of the kill still
    // varies with scheduling.
    auto draws = ve::random::makeSeeded(20261223);
    int next = 0;
    for (int round = 0; round < 40; ++round) {
        int progress[2];
        ASSERT_EQ(pipe(progress), 0);
        const int first = next;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // With the child's read end closed, its writes fail once the parent is gone, so the
            // endless loop cannot outlive the test.
            close(progress[0]);
            // After the fork the capture is the child's own copy, which the parent cannot see and
            // which would grow with every save.
            ve::log::setSink({});
            for (int money = first;; ++money) {
                DataSaver::saveData(profileWithMoney(money), "player");
                const char tick = 1;
                // _exit leaves without running the exit handlers or flushing the buffered output
                // that the child copied from the test program.
                if (write(progress[1], &tick, 1) != 1) _exit(1);
            }
        }
        // Without this the parent would hold a write end itself, and a child that died early would
        // leave the read below waiting forever instead of returning 0.
        close(progress[1]);
        // Let a random number of saves complete, then kill it, probably in the middle of the next.
        const int saves = draws->range(1, 30);
        for (int i = 0; i < saves; ++i) {
            char tick;
            ASSERT_EQ(read(progress[0], &tick, 1), 1);
        }
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so that nothing can still be writing when the
        // profile is loaded.
        waitpid(child, &status, 0);
        close(progress[0]);

        log.entries.clear();
        auto loaded = DataSaver::loadData<Player>("player");
        ASSERT_TRUE(loaded.ok()) << "round " << round << ": " << loaded.error().message;
        ASSERT_TRUE(loaded->has_value());
        // The money tells which save survived. With first 0 and 3 ticks read, the saves of 0, 1
        // and 2 are done, so it must be at least 2.
        const int money = (*loaded)->GetCurrentPlayerMoney();
        // Every save reported done is there at least; the child may have finished more before the kill.
        ASSERT_GE(money, first + saves - 1) << "round " << round;
        EXPECT_EQ(**loaded, profileWithMoney(money));
        // Each round starts above any amount found so far: first 0, 3 saves and money 2 give 4. A
        // file left from the round before would then fall below the next round's minimum.
        next = std::max(money, first + saves) + 1;
    }
}

}  // namespace
}  // namespace Veltra
