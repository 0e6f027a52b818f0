/*
 * Exercises path handling, the choice of data folder, file replacement, bounded reads, and
 * clean-up against the real file system. The disk tests work in a temporary folder and mostly
 * follow one path: write, read the content back, then list the folder to catch anything left
 * behind. Failures are judged by the error text as well as the result, with an ASSERT on the
 * result first so that the error is read only when there is one. Environment variables, the umask
 * and the persistent data path belong to the whole process, so tests that change them put the old
 * value back for those that follow.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "support/files.h"
#include "support/temp_dir.h"

namespace ve::files {
namespace {

using ::test::TempDir;

// Gives the byte-vector form of a text, for calls that should go through a vector of bytes and not
// a string.
std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// A failed read is recorded as a test failure and yields an empty string, so the caller carries on
// to its next check. The error text is evaluated only when the expectation fails, so a good result
// is never asked for its error.
std::string readText(const std::string& path) {
    Result<std::vector<std::uint8_t>> bytes = readAllBytes(path);
    EXPECT_TRUE(bytes.ok()) << bytes.error().message;
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

using ::test::entriesOf;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // A null value removes the variable for the scope. Only the pointer to the name is kept, so
    // the name must outlive the object; the string literals used here do.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv runs, because the pointer from getenv may no
        // longer be valid after the variable changes.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1); else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1); else ::unsetenv(name_);
    }

private:
    const char* name_;
    // Empty when the variable was not set at all, which differs from being set to an empty string:
    // the first is undone with unsetenv, the second with setenv.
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
    // A trailing slash does not count as an empty last component: "a/b/" names b, so its directory
    // is "a".
    EXPECT_EQ(directoryName("a/b/"), "a");
    EXPECT_EQ(directoryName("a//b"), "a");
    EXPECT_EQ(directoryName("/"), "/");
    EXPECT_EQ(directoryName(""), "");
}

TEST(FilePaths, DefaultDataPathPrefersVeltraThenXdgThenHome) {
    // HOME stays set for the whole test, so the later cases have a known last fallback whatever
    // the machine's own environment holds.
    ScopedEnv home("HOME", "/home/driver");
    {
        ScopedEnv veltra("VELTRA_DATA_DIR", "/srv/veltra");
        ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
        EXPECT_EQ(defaultPersistentDataPath(), "/srv/veltra");
    }
    // Must be unset from here on: a value inherited from the machine would win over the XDG and
    // HOME cases below. The inner objects of the block above have already restored their
    // variables.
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
    // The path is shared by the process, so it is saved and put back. The check between is an
    // EXPECT, which does not leave the test early, so the restore is reached even when it fails.
    const std::string before = persistentDataPath();
    setPersistentDataPath("/tmp/elsewhere");
    EXPECT_EQ(persistentDataPath(), "/tmp/elsewhere");
    setPersistentDataPath(before);
}

TEST(AtomicWrite, ReplacesContentAndLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir / "save.json";
    // The contents go from 13 bytes to none and then to a longer text, so leftovers of an earlier,
    // longer version would show up in the comparison.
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

    // The lambda limits the hook to this one write. Its result is returned before the hook is
    // destroyed, and the checks and the second write below run with normal writes again.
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
    // The hook may live until the end of the test here, since nothing after the refused write
    // needs to write.
    testing::ScopedInterruptedWrites interrupt(0);
    EXPECT_FALSE(writeAllBytes(dir / "new.json", "content").ok());
    EXPECT_TRUE(entriesOf(dir.path()).empty());
}

TEST(AtomicWrite, LeftoverTemporaryOfCrashedRunDoesNotBlockWrites) {
    TempDir dir;
    const std::string path = dir / "save.json";
    // The names carry this process's own id, as when a new run is given the id of one that
    // crashed, so they can collide with names the writer would pick itself. Each stream is a
    // temporary object, closed at the end of its statement, so both files are on disk before the
    // write.
    std::ofstream(path + ".tmp." + std::to_string(::getpid()) + ".0") << "half";
    std::ofstream(path + ".tmp." + std::to_string(::getpid()) + ".1") << "half";
    EXPECT_TRUE(writeAllBytes(path, "whole").ok());
    EXPECT_EQ(readText(path), "whole");
}

TEST(AtomicWrite, FolderInPlaceOfFileIsAnErrorAndStays) {
    TempDir dir;
    const std::string path = dir / "save.json";
    // The folder at the target path is not empty, so the check on "inside" can show that neither
    // the folder nor its content was cleared to make room.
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
    // "plain" is a regular file, so the path runs through something that cannot hold entries.
    Result<void> written = writeAllBytes(dir / "plain/save.json", "content");
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().message.find("Not a directory"), std::string::npos) << written.error().message;
}

// Root writes through permission bits; as root the write runs in a child that has given up its
// privileges first, so the test runs, and means the same, for every user.
void giveUpRoot() {
    if (::geteuid() != 0) return;
    constexpr uid_t kNobody = 65534;
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups or group id. Exit code 3 keeps a failed drop apart from the codes 0 and 1 of the test
    // itself.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) std::_Exit(3);
}

// Mode 0555 lets the folder be listed and entered but takes no new or replaced entries. The outer
// folder is opened to 0755 so that the unprivileged child can get through it to the locked one.
TEST(AtomicWrite, ReadOnlyFolderIsAnError) {
    TempDir dir;
    const std::string folder = dir / "locked";
    ASSERT_TRUE(createDirectories(folder).ok());
    ASSERT_TRUE(writeAllBytes(join(folder, "save.json"), "old").ok());
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(folder.c_str(), 0555);
    // Returns a bool instead of using expectations, because in the child process only the exit
    // code reaches the parent.
    auto refused = [&] {
        Result<void> written = writeAllBytes(join(folder, "save.json"), "new");
        return !written.ok() && written.error().message.find("Permission denied") != std::string::npos;
    };

    if (::geteuid() == 0) {
        // The statement runs in a child process, so the parent stays root and can unlock the
        // folder afterwards. Code 0 means refused for the right reason, 1 means the write
        // succeeded or failed otherwise, 3 means privileges were not dropped.
        EXPECT_EXIT(
            {
                giveUpRoot();
                std::_Exit(refused() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    } else {
        EXPECT_TRUE(refused());
    }

    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(readText(join(folder, "save.json")), "old");
    EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"save.json"});
}

// A folder nobody can write, root included, without mounting anything: one inside /proc.
TEST(FileStore, WritableFolderCheckTriesAFile) {
    TempDir dir;
    // Neither "new" nor "data" exists yet, so the check also has to create the missing folders,
    // and must then remove the file it tried.
    EXPECT_TRUE(checkWritableFolder(dir / "new/data").ok());
    EXPECT_EQ(entriesOf(dir / "new/data"), std::vector<std::string>{});
    ASSERT_TRUE(writeAllBytes(dir / "plain", "x").ok());

    // The last path lies below a regular file, so its folder cannot even be created.
    for (const std::string& unwritable : {std::string("/proc/self"), std::string("/proc/self/veltra"), dir / "plain/data"}) {
        SCOPED_TRACE(unwritable);
        Result<void> checked = checkWritableFolder(unwritable);
        ASSERT_FALSE(checked.ok());
        EXPECT_NE(checked.error().message.find("'" + unwritable + "'"), std::string::npos) << checked.error().message;
    }
}

// A save keeps the mode of the file it replaces; a new file is its owner's alone.
TEST(AtomicWrite, ASaveKeepsTheModeOfTheFileItReplacesAndNewFilesAre600) {
    TempDir dir;
    const auto modeOf = [](const std::string& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0);
        // The mask drops the file type bits of st_mode and keeps the permission, setuid, setgid
        // and sticky bits.
        return info.st_mode & 07777;
    };
    // A fixed umask makes the 0600 check meaningful: a file created with the usual 0666 would come
    // out as 0644 under 022, while a strict inherited umask could yield 0600 by chance.
    const mode_t previous = ::umask(022);
    ASSERT_TRUE(writeAllBytes(dir / "new", "x").ok());
    EXPECT_EQ(modeOf(dir / "new"), 0600u);
    // 0400 shows that a file its owner may not write can still be saved over, since replacing an
    // entry depends on the folder's permissions. The file stays readable, so its content can be
    // checked.
    for (const mode_t mode : {0600u, 0640u, 0644u, 0400u}) {
        ASSERT_EQ(::chmod((dir / "new").c_str(), mode), 0);
        ASSERT_TRUE(writeAllBytes(dir / "new", "again").ok());
        EXPECT_EQ(modeOf(dir / "new"), mode);
        EXPECT_EQ(readText(dir / "new"), "again");
    }
    ::umask(previous);
}

// The check writes a block of bytes: a disk too full for it is a folder that cannot be written.
TEST(FileStore, WritableFolderCheckFailsOnAFullDisk) {
    TempDir dir;
    ve::files::testing::ScopedInterruptedWrites fullDisk(10);
    Result<void> checked = checkWritableFolder(dir / "data");
    ASSERT_FALSE(checked.ok());
    EXPECT_NE(checked.error().message.find("cannot write in folder '" + (dir / "data") + "'"), std::string::npos);
    // The failed attempt must not leave its partly written file behind.
    EXPECT_EQ(entriesOf(dir / "data"), std::vector<std::string>{});
}

// Readers never block on a FIFO or read a device forever, and never take more than their bound.
TEST(FileStore, ReadsOnlyRegularFilesUpToTheirBound) {
    TempDir dir;
    // No writer ever opens this FIFO, so a plain blocking open for reading would hang the test
    // here instead of failing it.
    ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0600), 0);
    // /dev/zero never reports an end, so only a check of the file type or the bound can stop a
    // read of it.
    std::filesystem::create_symlink("/dev/zero", dir / "endless.png");
    std::filesystem::create_symlink("nowhere.png", dir / "dangling.png");
    ASSERT_TRUE(writeAllBytes(dir / "big.png", std::string(100, 'x')).ok());
    struct Case {
        std::string path;
        std::size_t bound;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {dir / "fifo.png", kMaxReadBytes, "it is a FIFO, not a regular file"},
        {dir / "endless.png", kMaxReadBytes, "it is a device, not a regular file"},
        {dir / "dangling.png", kMaxReadBytes, "No such file or directory"},
        {dir.path(), kMaxReadBytes, "directory"},
        {dir / "big.png", 99, "it is larger than 99 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Result<std::vector<std::uint8_t>> read = readAllBytes(c.path, c.bound);
        ASSERT_FALSE(read.ok());
        EXPECT_NE(read.error().message.find(c.reason), std::string::npos) << read.error().message;
    }
    // The bound is inclusive: the same 100 bytes are refused at 99 above and returned whole at
    // 100.
    EXPECT_EQ(readAllBytes(dir / "big.png", 100)->size(), 100u);
}

// Three outcomes are told apart: true for a regular file, also through a link; false when nothing
// is there; and an error for anything else, such as a folder or a link that cannot be resolved.
TEST(FileStore, WhatIsAtAPathTellsNothingFromAFileFromAnythingElse) {
    TempDir dir;
    ASSERT_TRUE(writeAllBytes(dir / "file", "x").ok());
    std::filesystem::create_symlink("file", dir / "link");
    // A link to itself, which the system gives up on with an error instead of reporting a missing
    // file.
    std::filesystem::create_symlink("loop", dir / "loop");
    EXPECT_FALSE(*regularFileAt(dir / "missing"));
    EXPECT_TRUE(*regularFileAt(dir / "file"));
    EXPECT_TRUE(*regularFileAt(dir / "link"));
    EXPECT_FALSE(regularFileAt(dir / "loop").ok());
    EXPECT_FALSE(regularFileAt(dir.path()).ok());
}

TEST(FileStore, StaleTemporariesOfEndedRunsAreRemoved) {
    TempDir dir;
    // No process has this id (above the kernel's largest), and this one is running.
    const std::string ended = ".tmp.4194305.0";
    const std::string running = ".tmp." + std::to_string(::getpid()) + ".3";
    // Only two of these are to go: the leftovers of the ended process beside prefs.json and, one
    // level down, beside data/player. "notes.tmp.txt" contains ".tmp." but has no process id after
    // it, so it must stay.
    for (const std::string& name : std::vector<std::string>{"prefs.json" + ended, "prefs.json" + running, "prefs.json", "notes.tmp.txt",
                                    "data/player" + ended, "data/player"}) {
        ASSERT_TRUE(createDirectories(directoryName(dir / name)).ok());
        ASSERT_TRUE(writeAllBytes(dir / name, "x").ok());
    }
    // Has a stale name but is a link, not a regular file, so it is neither counted nor removed.
    std::filesystem::create_symlink("prefs.json", dir / ("link" + ended));

    EXPECT_EQ(removeStaleTemporaries(dir.path()), 2u);

    EXPECT_EQ(entriesOf(dir.path()),
              (std::vector<std::string>{"data", "link" + ended, "notes.tmp.txt", "prefs.json", "prefs.json" + running}));
    EXPECT_EQ(entriesOf(dir / "data"), std::vector<std::string>{"player"});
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
    // Multiplying by the odd number 7 and keeping the low 8 bits runs through all 256 byte values,
    // zero included, in every 256 bytes; for example i = 37 gives 259, stored as 3.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    ASSERT_TRUE(writeAllBytes(dir / "blob", bytes).ok());
    Result<std::vector<std::uint8_t>> read = readAllBytes(dir / "blob");
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read, bytes);
}

// One read brings a file of the size fstat gave; a read of any size, up to and at the bound, gives
// back every byte.
TEST(FileStore, ReadsTextOfEverySize) {
    TempDir dir;
    // The sizes sit just below, at and just above powers of two such as 64 and 16384, where an
    // off-by-one in buffer handling would show, along with the empty file.
    for (const std::size_t size : {0, 1, 7, 8, 63, 64, 65, 4095, 4096, 16383, 16384, 16385, 100'000}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
        ASSERT_TRUE(writeAllBytes(dir / "text", bytes).ok());
        Result<std::string> text = readAllText(dir / "text", kMaxReadBytes);
        ASSERT_TRUE(text.ok()) << text.error().message;
        EXPECT_EQ(*text, bytes);
        EXPECT_EQ(readAllText(dir / "text", size)->size(), size);  // exactly at the bound
        // An empty file has no smaller bound to try: size - 1 would wrap round to the largest
        // std::size_t.
        if (size > 0) {
            Result<std::string> over = readAllText(dir / "text", size - 1);
            ASSERT_FALSE(over.ok());
            // Text and byte reads must refuse the same file with the same message.
            EXPECT_EQ(over.error().message, readAllBytes(dir / "text", size - 1).error().message);
        }
    }
}

// Files of the kernel's own say they are empty and are not: they are read to their end all the
// same, and the bound still holds for what they turn out to hold.
TEST(FileStore, AFileLongerThanItsStatedSizeIsReadToItsEndWithinTheBound) {
    Result<std::string> status = readAllText("/proc/self/status");
    ASSERT_TRUE(status.ok()) << status.error().message;
    // The leading newline ties the match to the start of a line, so that "PPid:" or "TracerPid:"
    // cannot satisfy it.
    EXPECT_NE(status->find("\nPid:"), std::string::npos);
    EXPECT_EQ(status->back(), '\n');
    // The stated size of 0 is within the bound of 10, so a check of that size alone would let this
    // through; the bytes actually read have to be counted.
    Result<std::string> bounded = readAllText("/proc/self/status", 10);
    ASSERT_FALSE(bounded.ok());
    EXPECT_NE(bounded.error().message.find("it is larger than 10 bytes"), std::string::npos);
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
    // A regular file stands where a parent folder is needed, so this must fail and not replace the
    // file.
    EXPECT_FALSE(createDirectories(dir / "a/file/d").ok());
}

TEST(FileStore, DeleteFile) {
    TempDir dir;
    ASSERT_TRUE(writeAllBytes(dir / "save.json", "x").ok());
    EXPECT_TRUE(deleteFile(dir / "save.json").ok());
    EXPECT_FALSE(fileExists(dir / "save.json"));
    EXPECT_TRUE(deleteFile(dir / "save.json").ok());  // already gone

    ASSERT_TRUE(createDirectories(dir / "folder").ok());
    // The folder is empty on purpose of the check: a call like std::filesystem::remove takes empty
    // folders too and would delete it, whereas deleteFile must refuse and leave it.
    Result<void> folder = deleteFile(dir / "folder");
    ASSERT_FALSE(folder.ok());
    EXPECT_NE(folder.error().message.find("folder"), std::string::npos);
    EXPECT_TRUE(directoryExists(dir / "folder"));
}

}  // namespace
}  // namespace ve::files
