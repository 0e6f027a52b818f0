#include "platform/files.h"

#include <fcntl.h>
#include <signal.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <mutex>
#include <system_error>

#include <fmt/format.h>

namespace ve::files {
namespace {

std::string osReason(int error) { return std::generic_category().message(error); }

Error failure(std::string_view action, const std::string& path, int error) {
    return makeError(fmt::format("cannot {} '{}': {}", action, path, osReason(error)));
}

// ---- persistent data path ----------------------------------------------------------------

std::mutex& dataPathMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& dataPathStorage() {
    static std::string path;
    return path;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string homeDirectory() {
    if (std::string home = environment("HOME"); !home.empty()) return home;
    // A service account may run without HOME; the password database still knows the folder.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return ".";
}

// ---- atomic write ------------------------------------------------------------------------

constexpr std::size_t kNoInterruption = std::numeric_limits<std::size_t>::max();
std::atomic<std::size_t> gInterruptWritesAfter{kNoInterruption};

std::string temporaryNameFor(const std::string& path) {
    // The pid keeps two running games apart, the counter two writes of one game.
    static std::atomic<unsigned> counter{0};
    return fmt::format("{}.tmp.{}.{}", path, getpid(), counter.fetch_add(1));
}

// Opens a fresh temporary file beside `path`; O_EXCL so a leftover of a crashed run is never reused.
Result<int> createTemporary(const std::string& path, std::string& temporaryPath) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporaryPath = temporaryNameFor(path);
        // The player's files are theirs alone: a new one is made for its owner only.
        const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
        if (errno != EEXIST) return failure("create a temporary file for", path, errno);
    }
    return failure("create a temporary file for", path, EEXIST);
}

Result<void> writeFully(int fd, std::span<const std::uint8_t> bytes, const std::string& path) {
    const std::size_t limit = gInterruptWritesAfter.load(std::memory_order_relaxed);
    const bool interrupted = limit < bytes.size();
    if (interrupted) bytes = bytes.first(limit);
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return failure("write", path, errno);
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    if (interrupted) {
        return makeError(fmt::format("cannot write '{}': interrupted after {} bytes (test)", path, limit));
    }
    return {};
}

Result<void> flushAndClose(int fd, const std::string& path) {
    const bool synced = ::fsync(fd) == 0;
    const int syncError = errno;
    const bool closed = ::close(fd) == 0;
    if (!synced) return failure("flush to disk", path, syncError);
    if (!closed) return failure("close", path, errno);
    return {};
}

// Makes the rename itself durable; without it a power cut can bring back the old directory entry.
Result<void> flushDirectory(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return failure("open folder", folder, errno);
    // Some file systems cannot flush a folder at all (EINVAL); the rename already happened there.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    const int syncError = errno;
    ::close(fd);
    if (!synced) return failure("flush folder", folder, syncError);
    return {};
}

// A save replaces the file with another: it keeps the mode (and, where it may, the owner and group)
// of the file it replaces, so a profile the player made private stays private.
void keepModeOf(const std::string& path, int fd) {
    struct stat old {};
    if (::stat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return;
    (void)::fchmod(fd, old.st_mode & 07777);
    // Only root may give a file away; anyone else's attempt fails and the new file stays theirs.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) (void)::fchown(fd, old.st_uid, old.st_gid);
}

Result<void> writeTemporaryThenRename(const std::string& path, const std::string& temporaryPath, int fd,
                                      std::span<const std::uint8_t> bytes) {
    if (Result<void> written = writeFully(fd, bytes, path); !written) {
        ::close(fd);
        return written;
    }
    if (Result<void> flushed = flushAndClose(fd, path); !flushed) return flushed;
    if (::rename(temporaryPath.c_str(), path.c_str()) != 0) return failure("replace", path, errno);
    return {};
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

Error tooLarge(const std::string& path, std::size_t maxBytes) {
    return makeError(fmt::format("cannot read '{}': it is larger than {} bytes", path, maxBytes));
}

// ---- bounded read ------------------------------------------------------------------------

struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
};

// Reads an open regular file to its end into `bytes` (a vector of bytes or a string), never more
// than maxBytes. `expected` is the size fstat gave: the room is one byte more, so that the read that brings the last byte also
// shows the end, and a file of the size it had costs one read.
template <class Bytes>
Result<void> readToEnd(int fd, const std::string& path, std::size_t expected, std::size_t maxBytes, Bytes& bytes) {
    const std::size_t most = maxBytes < std::numeric_limits<std::size_t>::max() ? maxBytes + 1 : maxBytes;
    bytes.resize(expected + 1);
    std::size_t filled = 0;
    for (;;) {
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            return failure("read", path, errno);
        }
        filled += static_cast<std::size_t>(got);
        // The file may grow while it is read; the bound holds for what is read, not what was seen.
        if (filled > maxBytes) return tooLarge(path, maxBytes);
        // A read of a regular file stops short only at the end: all that fstat saw has come.
        if (filled == expected) break;
        if (filled == bytes.size()) bytes.resize(std::min(std::max(2 * bytes.size(), std::size_t{16} << 10), most));
    }
    bytes.resize(filled);
    return {};
}

// Reads a regular file of at most maxBytes; anything else is an error before a byte is read.
template <class Bytes>
Result<Bytes> readRegularFile(const std::string& path, std::size_t maxBytes) {
    // Without blocking: a FIFO named like a save would otherwise wait forever for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return failure("read", path, errno);
    const FdCloser closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return failure("read", path, errno);
    if (S_ISDIR(info.st_mode)) return failure("read", path, EISDIR);
    if (!S_ISREG(info.st_mode)) {
        return makeError(fmt::format("cannot read '{}': it is {}, not a regular file", path, kindOf(info.st_mode)));
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) return tooLarge(path, maxBytes);
    Bytes bytes;
    Result<void> read = readToEnd(fd, path, static_cast<std::size_t>(info.st_size), maxBytes, bytes);
    if (!read) return read.error();
    return bytes;
}

// The file a write replaces. A link to a regular file is written through: its target is replaced
// and the link stays. A link to nothing, a FIFO or a device is never replaced by a save.
Result<std::string> writeTarget(const std::string& path) {
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0) return path;  // nothing there yet, or the write says why
    if (S_ISREG(entry.st_mode) || S_ISDIR(entry.st_mode)) return path;
    if (S_ISLNK(entry.st_mode)) {
        Result<bool> regular = regularFileAt(path);
        if (!regular) return makeError(fmt::format("cannot replace '{}': {}", path, regular.error().message));
        char* resolved = ::realpath(path.c_str(), nullptr);
        if (!resolved) return failure("follow the link", path, errno);
        std::string target(resolved);
        std::free(resolved);
        return target;
    }
    return makeError(fmt::format("cannot replace '{}': it is {}, not a regular file", path, kindOf(entry.st_mode)));
}

// "<name>.tmp.<pid>.<n>" of a process that is gone: what an interrupted write of an earlier run
// left behind. A running game's own writes (another instance, say) are never touched.
bool staleTemporaryName(const std::string& name) {
    const std::size_t marker = name.rfind(".tmp.");
    if (marker == std::string::npos || marker == 0) return false;
    const std::string_view rest = std::string_view(name).substr(marker + 5);
    const std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view pidText = rest.substr(0, dot);
    const std::string_view counter = rest.substr(dot + 1);
    auto digits = [](std::string_view t) {
        return !t.empty() && t.size() < 12 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(pidText) || !digits(counter)) return false;
    const long pid = std::stol(std::string(pidText));
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max() || pid == getpid()) return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string defaultPersistentDataPath() {
    if (std::string dir = environment("VELTRA_DATA_DIR"); !dir.empty()) return dir;
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (std::string xdg = environment("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') {
        return join(xdg, "veltra");
    }
    return join(homeDirectory(), ".local/share/veltra");
}

std::string persistentDataPath() {
    std::lock_guard lock(dataPathMutex());
    std::string& path = dataPathStorage();
    if (path.empty()) path = defaultPersistentDataPath();
    return path;
}

void setPersistentDataPath(std::string path) {
    std::lock_guard lock(dataPathMutex());
    dataPathStorage() = std::move(path);
}

std::string join(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    while (b.size() > 1 && b.front() == '/') b.remove_prefix(1);
    if (b.front() == '/') b.remove_prefix(1);
    const bool hasSeparator = a.back() == '/';
    return fmt::format("{}{}{}", a, hasSeparator ? "" : "/", b);
}

std::string directoryName(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    std::string_view folder = path.substr(0, slash);
    while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
    return folder.empty() ? std::string("/") : std::string(folder);
}

bool directoryExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool fileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

Result<void> createDirectories(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) return makeError(fmt::format("cannot create folder '{}': {}", path, error.message()));
    if (!directoryExists(path)) return failure("create folder", path, ENOTDIR);
    return {};
}

Result<std::vector<std::uint8_t>> readAllBytes(const std::string& path, std::size_t maxBytes) {
    return readRegularFile<std::vector<std::uint8_t>>(path, maxBytes);
}

Result<std::string> readAllText(const std::string& path, std::size_t maxBytes) {
    return readRegularFile<std::string>(path, maxBytes);
}

Result<bool> regularFileAt(const std::string& path) {
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0) {
        // ENOTDIR: a part of the path is a file, so nothing can be at the path.
        if (errno == ENOENT || errno == ENOTDIR) return false;
        return failure("look at", path, errno);
    }
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0) {
        // The entry is there (a link), but what it leads to is not: a link to nothing, or a loop.
        return makeError(fmt::format("cannot read '{}': it is a link that leads to no file ({})", path, osReason(errno)));
    }
    if (S_ISREG(target.st_mode)) return true;
    return makeError(fmt::format("cannot read '{}': it is {}, not a regular file", path, kindOf(target.st_mode)));
}

Result<void> checkWritableFolder(const std::string& folder) {
    if (Result<void> made = createDirectories(folder); !made) return made;
    // Tried with a file, not with permission bits: root writes through those, while a read-only
    // mount, a full disk or a folder of /proc refuse everyone.
    // An empty file is made even on a full disk: the check writes a block of real bytes, which a
    // full disk refuses as it would refuse the next save.
    std::string probe;
    Result<int> fd = createTemporary(join(folder, ".write-check"), probe);
    if (!fd) return makeError(fmt::format("cannot write in folder '{}': {}", folder, fd.error().message));
    static constexpr std::array<std::uint8_t, 4096> kBlock{};
    Result<void> written = writeFully(*fd, kBlock, probe);
    ::close(*fd);
    ::unlink(probe.c_str());
    if (!written) return makeError(fmt::format("cannot write in folder '{}': {}", folder, written.error().message));
    return {};
}

std::size_t removeStaleTemporaries(const std::string& folder) {
    std::size_t removed = 0;
    auto sweep = [&removed](const std::filesystem::path& dir) {
        std::error_code error;
        for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
            const std::string name = it->path().filename().string();
            struct stat entry {};
            if (!staleTemporaryName(name) || ::lstat(it->path().c_str(), &entry) != 0 || !S_ISREG(entry.st_mode)) {
                continue;
            }
            if (::unlink(it->path().c_str()) == 0) ++removed;
        }
    };
    sweep(folder);
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (it->is_directory(kind) && !it->is_symlink(kind)) sweep(it->path());
    }
    return removed;
}

Result<void> writeAllBytes(const std::string& requestedPath, std::span<const std::uint8_t> bytes) {
    Result<std::string> target = writeTarget(requestedPath);
    if (!target) return target.error();
    const std::string& path = *target;
    std::string temporaryPath;
    Result<int> fd = createTemporary(path, temporaryPath);
    if (!fd) return fd.error();
    keepModeOf(path, *fd);
    if (Result<void> replaced = writeTemporaryThenRename(path, temporaryPath, *fd, bytes); !replaced) {
        ::unlink(temporaryPath.c_str());
        return replaced;
    }
    const std::string folder = directoryName(path);
    return flushDirectory(folder.empty() ? std::string(".") : folder);
}

Result<void> writeAllBytes(const std::string& path, std::string_view text) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    return writeAllBytes(path, std::span<const std::uint8_t>(data, text.size()));
}

Result<std::string> moveAside(const std::string& path, std::string_view suffix) {
    for (int n = 1; n < 1000; ++n) {
        std::string aside = n == 1 ? fmt::format("{}{}", path, suffix) : fmt::format("{}{}-{}", path, suffix, n);
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            const std::string folder = directoryName(path);
            (void)flushDirectory(folder.empty() ? std::string(".") : folder);
            return aside;
        }
        if (errno != EEXIST) return failure("move aside", path, errno);
    }
    return failure("move aside", path, EEXIST);
}

Result<void> deleteFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return failure("delete", path, errno);
    return {};
}

namespace testing {

ScopedInterruptedWrites::ScopedInterruptedWrites(std::size_t bytesBeforeFailure) {
    gInterruptWritesAfter.store(bytesBeforeFailure);
}

ScopedInterruptedWrites::~ScopedInterruptedWrites() { gInterruptWritesAfter.store(kNoInterruption); }

}  // namespace testing

}  // namespace ve::files
