/*
 * Exercises the typed preference values in memory and their trip through one JSON file on disk and
 * back. The Prefs calls are static and share one set of values, so the tests call reset() to drop
 * what memory holds and make the next read come from prefs.json. Each test works in its own
 * temporary folder, and several plant a file there first to see how broken or odd content loads. A
 * set changes memory; the file changes at save().
 */
#include "platform/prefs.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "support/data_folder.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace ve {
namespace {

class PrefsTest : public ::testing::Test {
protected:
    std::string prefsFile() const { return dir_ / "prefs.json"; }

    // A failed read gives a marker text instead of an error, so a comparison fails with something
    // readable in its message.
    std::string fileText() const {
        Result<std::vector<std::uint8_t>> bytes = files::readAllBytes(prefsFile());
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(unreadable)");
    }

    // Must stay above data_, whose initializer reads dir_.path(): members are built in the order
    // they are declared.
    test::TempDir dir_;
    test::DataFolder data_{dir_.path()};
};

TEST_F(PrefsTest, ValuesByTypeWithDefaults) {
    EXPECT_EQ(Prefs::getInt("volume", 7), 7);
    EXPECT_FALSE(Prefs::hasKey("volume"));

    Prefs::setInt("volume", 3);
    Prefs::setFloat("zoom", 1.25f);
    Prefs::setString("driver", "Mara");
    EXPECT_EQ(Prefs::getInt("volume", 7), 3);
    EXPECT_EQ(Prefs::getFloat("zoom"), 1.25f);
    EXPECT_EQ(Prefs::getString("driver"), "Mara");
    EXPECT_TRUE(Prefs::hasKey("driver"));

    // Asking for the wrong type gives the default rather than a converted value.
    EXPECT_EQ(Prefs::getInt("driver", -1), -1);
    EXPECT_EQ(Prefs::getString("volume", "none"), "none");

    Prefs::setString("volume", "loud");  // a key changes type when set again
    EXPECT_EQ(Prefs::getString("volume"), "loud");

    Prefs::deleteKey("volume");
    EXPECT_FALSE(Prefs::hasKey("volume"));
    // Deleting a key that was never set has to pass without complaint.
    Prefs::deleteKey("never-there");
    Prefs::deleteAll();
    EXPECT_FALSE(Prefs::hasKey("driver"));
}

TEST_F(PrefsTest, SaveWritesOneJsonFileThatLoadsBack) {
    Prefs::setInt("volume", -12);
    // 0.1f widened to double is about 0.1000000015, which would not equal the 0.1 expected below.
    // The file must therefore hold the short decimal form, which still reads back as exactly 0.1f.
    Prefs::setFloat("zoom", 0.1f);
    Prefs::setString("route", "Line \"7\" \xC3\xBC");
    ASSERT_TRUE(Prefs::save().ok());
    EXPECT_EQ(Prefs::filePath(), prefsFile());

    const auto saved = nlohmann::json::parse(fileText());
    EXPECT_EQ(saved, nlohmann::json::parse(R"({"route":"Line \"7\" ü","volume":-12,"zoom":0.1})"));

    Prefs::reset();
    EXPECT_EQ(Prefs::getInt("volume"), -12);  // loaded lazily
    EXPECT_EQ(Prefs::getFloat("zoom"), 0.1f);
    EXPECT_EQ(Prefs::getString("route"), "Line \"7\" \xC3\xBC");
}

TEST_F(PrefsTest, SaveCreatesTheDataFolder) {
    files::setPersistentDataPath(dir_ / "not/yet/there");
    Prefs::setInt("volume", 1);
    ASSERT_TRUE(Prefs::save().ok());
    EXPECT_TRUE(files::fileExists(dir_ / "not/yet/there/prefs.json"));
}

TEST_F(PrefsTest, DeleteAllThenSaveEmptiesTheFile) {
    Prefs::setInt("volume", 1);
    ASSERT_TRUE(Prefs::save().ok());
    Prefs::deleteAll();
    ASSERT_TRUE(Prefs::save().ok());
    EXPECT_EQ(nlohmann::json::parse(fileText()), nlohmann::json::object());
}

TEST_F(PrefsTest, MissingFileLoadsEmptyWithoutError) {
    EXPECT_TRUE(Prefs::load().ok());
    EXPECT_FALSE(Prefs::hasKey("volume"));
}

TEST_F(PrefsTest, CorruptFileLoadsEmptyAndIsKeptBesideTheNewOne) {
    // In turn: a cut-off object, valid JSON that is no object, an empty file, and binary bytes.
    // The last needs its length of 10 spelled out, because the text starts with a zero byte and
    // would otherwise end there.
    const std::vector<std::string> corruptFiles{"{\"volume\": 3", "[1, 2]", "", std::string("\x00\xFF garbage", 10)};
    const std::vector<std::string> copies{"prefs.json.corrupt", "prefs.json.corrupt-2", "prefs.json.corrupt-3",
                                          "prefs.json.corrupt-4"};
    for (std::size_t i = 0; i < corruptFiles.size(); ++i) {
        const std::string& corrupt = corruptFiles[i];
        ASSERT_TRUE(files::writeAllBytes(prefsFile(), corrupt).ok());
        // Drops the 9 set in the round before; otherwise the hasKey check below could see it.
        Prefs::reset();

        Result<void> loaded = Prefs::load();
        ASSERT_FALSE(loaded.ok());
        EXPECT_NE(loaded.error().message.find(copies[i]), std::string::npos) << loaded.error().message;
        EXPECT_FALSE(Prefs::hasKey("volume"));

        Prefs::setInt("volume", 9);  // changes in memory only
        EXPECT_EQ(fileText(), corrupt);
    }
    // Only now is the broken file replaced, by the value from the last round.
    ASSERT_TRUE(Prefs::save().ok());
    Prefs::reset();
    EXPECT_EQ(Prefs::getInt("volume"), 9);
    // Every broken file is still there to repair by hand; no copy replaced an earlier one.
    for (std::size_t i = 0; i < copies.size(); ++i) {
        auto kept = files::readAllBytes(dir_ / copies[i]);
        ASSERT_TRUE(kept.ok()) << copies[i];
        EXPECT_EQ(std::string(kept->begin(), kept->end()), corruptFiles[i]);
    }
}

TEST_F(PrefsTest, LazyLoadOfCorruptFileWarnsAndKeepsACopy) {
    ASSERT_TRUE(files::writeAllBytes(prefsFile(), "not json").ok());
    ::test::LogCapture log;
    // No load() was called, so this read triggers it; the failure shows up as a warning and the
    // caller's default.
    EXPECT_EQ(Prefs::getInt("volume", 5), 5);
    ASSERT_EQ(log.count(LogKind::Warning), 1u);
    EXPECT_NE(log.entries[0].text.find("prefs.json.corrupt"), std::string::npos) << log.entries[0].text;
    EXPECT_EQ(fileText(), "not json");
    EXPECT_TRUE(files::fileExists(dir_ / "prefs.json.corrupt"));
}

TEST_F(PrefsTest, CorruptFileThatCannotBeCopiedIsNeverReplaced) {
    ASSERT_TRUE(files::writeAllBytes(prefsFile(), "not json").ok());
    {
        // Writes fail inside this scope, so load() cannot make its copy of the broken file.
        files::testing::ScopedInterruptedWrites failingWrites(0);
        EXPECT_FALSE(Prefs::load().ok());
    }
    Prefs::setInt("volume", 3);
    // Writes work again here, yet save() must still refuse: the file holds the only copy of the
    // broken text.
    EXPECT_FALSE(Prefs::save().ok());
    EXPECT_EQ(fileText(), "not json");
}

TEST_F(PrefsTest, OddValuesInFileAreSkippedNotFatal) {
    // 4294967296 is 2^32, one more than 32 bits can hold, and a list or a bool is none of the
    // three stored types. Each such entry is dropped by itself, and load() still succeeds.
    ASSERT_TRUE(files::writeAllBytes(prefsFile(), R"({"volume":4,"big":4294967296,"list":[1],"flag":true})").ok());
    ASSERT_TRUE(Prefs::load().ok());
    EXPECT_EQ(Prefs::getInt("volume"), 4);
    EXPECT_FALSE(Prefs::hasKey("big"));
    EXPECT_FALSE(Prefs::hasKey("list"));
    EXPECT_FALSE(Prefs::hasKey("flag"));
}

TEST_F(PrefsTest, ResetForgetsUnsavedValues) {
    Prefs::setInt("volume", 2);
    ASSERT_TRUE(Prefs::save().ok());
    Prefs::setInt("volume", 8);
    Prefs::reset();
    EXPECT_EQ(Prefs::getInt("volume"), 2);
}

}  // namespace
}  // namespace ve
