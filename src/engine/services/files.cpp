#include "platform/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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
        const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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

Result<std::vector<std::uint8_t>> readAllBytes(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failure("read", path, errno);
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[16 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            const int readError = errno;  // EISDIR lands here for a folder
            ::close(fd);
            return failure("read", path, readError);
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    ::close(fd);
    return bytes;
}

Result<void> writeAllBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::string temporaryPath;
    Result<int> fd = createTemporary(path, temporaryPath);
    if (!fd) return fd.error();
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
