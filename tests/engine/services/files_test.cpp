#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "support/temp_dir.h"

namespace ve::files {
namespace {

using ::test::TempDir;

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

std::string readText(const std::string& path) {
    Result<std::vector<std::uint8_t>> bytes = readAllBytes(path);
    EXPECT_TRUE(bytes.ok()) << bytes.error().message;
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1); else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1); else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(FilePaths, JoinAndDirectoryName) {
    EXPECT_EQ(join("a", "b"), "a/b");
    EXPECT_EQ(join("a/", "b"), "a/b");
    EXPECT_EQ(join("a", "/b"), "a/b");  // never escapes to the root
    EXPECT_EQ(join("a/", "//b"), "a/b");
    EXPECT_EQ(join("", "b"), "b");
    EXPECT_EQ(join("a", ""), "a");
    EXPECT_EQ(join("/", "b/c"), "/b/c");

    EXPECT_EQ(directoryName("a/b/c.json"), "a/b");
    EXPECT_EQ(directoryName("/c.json"), "/");
    EXPECT_EQ(directoryName("c.json"), "");
    EXPECT_EQ(directoryName("a/b/"), "a");
    EXPECT_EQ(directoryName("a//b"), "a");
    EXPECT_EQ(directoryName("/"), "/");
    EXPECT_EQ(directoryName(""), "");
}

TEST(FilePaths, DefaultDataPathPrefersVeltraThenXdgThenHome) {
    ScopedEnv home("HOME", "/home/driver");
    {
        ScopedEnv veltra("VELTRA_DATA_DIR", "/srv/veltra");
        ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
        EXPECT_EQ(defaultPersistentDataPath(), "/srv/veltra");
    }
    ScopedEnv veltra("VELTRA_DATA_DIR", nullptr);
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
        EXPECT_EQ(defaultPersistentDataPath(), "/xdg/veltra");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", "relative/xdg");  // invalid by the XDG rules
        EXPECT_EQ(defaultPersistentDataPath(), "/home/driver/.local/share/veltra");
    }
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(defaultPersistentDataPath(), "/home/driver/.local/share/veltra");
}

TEST(FilePaths, SetDataPathOverridesDefault) {
    const std::string before = persistentDataPath();
    setPersistentDataPath("/tmp/elsewhere");
    EXPECT_EQ(persistentDataPath(), "/tmp/elsewhere");
    setPersistentDataPath(before);
}

TEST(AtomicWrite, ReplacesContentAndLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir / "save.json";
    for (std::string_view content : {"first version", "", "second, longer version of the save"}) {
        ASSERT_TRUE(writeAllBytes(path, content).ok());
        EXPECT_EQ(readText(path), content);
        EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"save.json"});
    }
}

TEST(AtomicWrite, InterruptedWriteKeepsOldFile) {
    TempDir dir;
    const std::string path = dir / "save.json";
    ASSERT_TRUE(writeAllBytes(path, "old save").ok());

    Result<void> written = [&] {
        testing::ScopedInterruptedWrites interrupt(3);
        return writeAllBytes(path, "new save that never finishes");
    }();

    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().message.find("interrupted"), std::string::npos) << written.error().message;
    EXPECT_EQ(readText(path), "old save");
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"save.json"});
    // The hook is gone with its scope.
    EXPECT_TRUE(writeAllBytes(path, "new save").ok());
    EXPECT_EQ(readText(path), "new save");
}

TEST(AtomicWrite, InterruptedFirstWriteCreatesNothing) {
    TempDir dir;
    testing::ScopedInterruptedWrites interrupt(0);
    EXPECT_FALSE(writeAllBytes(dir / "new.json", "content").ok());
    EXPECT_TRUE(entriesOf(dir.path()).empty());
}

TEST(AtomicWrite, LeftoverTemporaryOfCrashedRunDoesNotBlockWrites) {
    TempDir dir;
    const std::string path = dir / "save.json";
    std::ofstream(path + ".tmp." + std::to_string(::getpid()) + ".0") << "half";
    std::ofstream(path + ".tmp." + std::to_string(::getpid()) + ".1") << "half";
    EXPECT_TRUE(writeAllBytes(path, "whole").ok());
    EXPECT_EQ(readText(path), "whole");
}

TEST(AtomicWrite, FolderInPlaceOfFileIsAnErrorAndStays) {
    TempDir dir;
    const std::string path = dir / "save.json";
    ASSERT_TRUE(createDirectories(join(path, "inside")).ok());

    Result<void> written = writeAllBytes(path, "content");

    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().message.find(path), std::string::npos) << written.error().message;
    EXPECT_NE(written.error().message.find("directory"), std::string::npos) << written.error().message;
    EXPECT_TRUE(directoryExists(join(path, "inside")));
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"save.json"});
}

TEST(AtomicWrite, ParentThatIsAFileIsAnError) {
    TempDir dir;
    ASSERT_TRUE(writeAllBytes(dir / "plain", "x").ok());
    Result<void> written = writeAllBytes(dir / "plain/save.json", "content");
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().message.find("Not a directory"), std::string::npos) << written.error().message;
}

TEST(AtomicWrite, ReadOnlyFolderIsAnError) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes through permission bits";
    TempDir dir;
    const std::string folder = dir / "locked";
    ASSERT_TRUE(createDirectories(folder).ok());
    ASSERT_TRUE(writeAllBytes(join(folder, "save.json"), "old").ok());
    ::chmod(folder.c_str(), 0555);

    Result<void> written = writeAllBytes(join(folder, "save.json"), "new");

    ::chmod(folder.c_str(), 0755);
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().message.find("Permission denied"), std::string::npos) << written.error().message;
    EXPECT_EQ(readText(join(folder, "save.json")), "old");
}

TEST(FileStore, ReadErrorsNameThePathAndReason) {
    TempDir dir;
    Result<std::vector<std::uint8_t>> missing = readAllBytes(dir / "missing.json");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().message.find(dir / "missing.json"), std::string::npos);
    EXPECT_NE(missing.error().message.find("No such file or directory"), std::string::npos);

    Result<std::vector<std::uint8_t>> folder = readAllBytes(dir.path());
    ASSERT_FALSE(folder.ok());
    EXPECT_NE(folder.error().message.find("directory"), std::string::npos) << folder.error().message;
}

TEST(FileStore, ReadsBinaryBytesLargerThanOneChunk) {
    TempDir dir;
    std::vector<std::uint8_t> bytes(100'000);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    ASSERT_TRUE(writeAllBytes(dir / "blob", bytes).ok());
    Result<std::vector<std::uint8_t>> read = readAllBytes(dir / "blob");
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read, bytes);
}

TEST(FileStore, CreateDirectoriesAndExistence) {
    TempDir dir;
    const std::string nested = dir / "a/b/c";
    EXPECT_FALSE(directoryExists(nested));
    ASSERT_TRUE(createDirectories(nested).ok());
    EXPECT_TRUE(createDirectories(nested).ok());  // already there
    EXPECT_TRUE(directoryExists(nested));
    EXPECT_FALSE(fileExists(nested));

    ASSERT_TRUE(writeAllBytes(dir / "a/file", bytesOf("x")).ok());
    EXPECT_TRUE(fileExists(dir / "a/file"));
    EXPECT_FALSE(directoryExists(dir / "a/file"));
    EXPECT_FALSE(createDirectories(dir / "a/file/d").ok());
}

TEST(FileStore, DeleteFile) {
    TempDir dir;
    ASSERT_TRUE(writeAllBytes(dir / "save.json", "x").ok());
    EXPECT_TRUE(deleteFile(dir / "save.json").ok());
    EXPECT_FALSE(fileExists(dir / "save.json"));
    EXPECT_TRUE(deleteFile(dir / "save.json").ok());  // already gone

    ASSERT_TRUE(createDirectories(dir / "folder").ok());
    Result<void> folder = deleteFile(dir / "folder");
    ASSERT_FALSE(folder.ok());
    EXPECT_NE(folder.error().message.find("folder"), std::string::npos);
    EXPECT_TRUE(directoryExists(dir / "folder"));
}

}  // namespace
}  // namespace ve::files
