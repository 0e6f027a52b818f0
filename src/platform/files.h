#pragma once
// The file store: where the game keeps its saves and preferences, and the few file operations the
// game needs. Writes replace a file atomically, so a crash or a full disk in the middle of a save
// leaves the previous save readable instead of a half-written one.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace ve::files {

// VELTRA_DATA_DIR if set, else $XDG_DATA_HOME/veltra, else ~/.local/share/veltra.
std::string defaultPersistentDataPath();

// The folder for saves and preferences; defaultPersistentDataPath() until set (--data-dir).
std::string persistentDataPath();
void setPersistentDataPath(std::string path);

// Joins with exactly one "/" between a and b. `b` always lands inside `a`, even when it starts
// with "/", so a name read from content cannot escape the folder it is joined to.
std::string join(std::string_view a, std::string_view b);

// The folder part: "a/b/c" -> "a/b", "/c" -> "/", "c" -> "" (trailing slashes are ignored).
std::string directoryName(std::string_view path);

bool directoryExists(const std::string& path);
bool fileExists(const std::string& path);  // a regular file; a folder does not count

// Creates the folder and any missing parents; an existing folder is fine.
Result<void> createDirectories(const std::string& path);

// The most any reader takes by default: larger than any save, texture or livery the game writes.
inline constexpr std::size_t kMaxReadBytes = std::size_t{256} << 20;

// Reads a regular file of at most maxBytes. Anything else is an error before a byte is read: a
// folder, a FIFO (which would block), a device (which may never end), a file that is too large.
Result<std::vector<std::uint8_t>> readAllBytes(const std::string& path, std::size_t maxBytes = kMaxReadBytes);

// The same as text.
Result<std::string> readAllText(const std::string& path, std::size_t maxBytes = kMaxReadBytes);

// What is at the path: false for nothing at all, true for a regular file or a link to one, and an
// error naming it for anything else (a link to nothing, a loop of links, a folder, a FIFO, a device).
Result<bool> regularFileAt(const std::string& path);

// Whether files can be made in the folder (made first when missing), tried by making one.
Result<void> checkWritableFolder(const std::string& folder);

// Removes the temporary files that interrupted writes of earlier runs left in the folder and its
// subfolders (never those of a process still running); returns how many went.
std::size_t removeStaleTemporaries(const std::string& folder);

// Writes a temporary file next to `path`, flushes it to disk, renames it over `path` and flushes
// the folder. On failure the temporary file is removed and the old file is left as it was. A link
// to a regular file is written through (its target is replaced, the link stays); a link to
// nothing, a FIFO or a device at `path` is an error and stays as it is.
Result<void> writeAllBytes(const std::string& path, std::span<const std::uint8_t> bytes);
Result<void> writeAllBytes(const std::string& path, std::string_view text);

// Renames what is at `path` (a file, or anything else: a link to nothing, a FIFO) to the first free
// name of path + suffix, path + suffix + "-2", ..., never replacing anything, and returns that
// name. Nothing at `path` is an error.
Result<std::string> moveAside(const std::string& path, std::string_view suffix);

// Removing a file that is not there succeeds: the caller wanted it gone and it is.
Result<void> deleteFile(const std::string& path);

namespace testing {

// Test-only: while alive, every writeAllBytes stops after `bytesBeforeFailure` bytes of the
// temporary file and fails as a full disk would, so tests can show the old file survives.
// Process-wide; not for use from several threads at once.
class ScopedInterruptedWrites {
public:
    explicit ScopedInterruptedWrites(std::size_t bytesBeforeFailure);
    ~ScopedInterruptedWrites();
    ScopedInterruptedWrites(const ScopedInterruptedWrites&) = delete;
    ScopedInterruptedWrites& operator=(const ScopedInterruptedWrites&) = delete;
};

}  // namespace testing

}  // namespace ve::files
