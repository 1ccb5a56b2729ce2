/*
 * Reads and writes whole files with POSIX calls, refusing empty paths and paths with NULs,
 * refusing non-regular files, keeping to size limits and retrying interrupted calls. A write goes
 * to a temporary in the target's directory, created with O_EXCL and named from the pid and a
 * counter; it is then synced, given the old file's permission bits, renamed over the target, and
 * the directory is synced. removeStaleTemporaries deletes such temporaries whose process no longer
 * exists. Fd closes its descriptor on the early returns. moveAside uses renameNoReplace to set a
 * file aside under a timestamped name without overwriting another.
 */
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string_view>

namespace tarrik {

namespace {

// A NUL would end the path early inside the C calls.
bool usablePath(const std::string& path) {
    return !path.empty() && path.find('\0') == std::string::npos;
}

// Owns one descriptor, -1 meaning none; copying is deleted so that it is closed only once.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now, reporting the error that a delayed write may only show here.
    bool close() {
        // fd_ becomes -1 first so the destructor never closes it a second time, even when this
        // close fails.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// write may take only part of the buffer, so it loops; EINTR retries, any other error gives false,
// and a size of 0 succeeds at once.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// "a/b" gives "a", "/b" gives "/", and "b" gives ".".
std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr std::string_view kTemporaryInfix = ".tmp-";

// The process id in a temporary's name (base + ".tmp-<pid>-<n>"), or 0 when
// the name is not one of ours.
pid_t temporaryOwner(std::string_view name, std::string_view base) {
    if (name.size() <= base.size() + kTemporaryInfix.size() || name.substr(0, base.size()) != base ||
        name.substr(base.size(), kTemporaryInfix.size()) != kTemporaryInfix)
        return 0;
    name.remove_prefix(base.size() + kTemporaryInfix.size());
    const std::size_t dash = name.find('-');
    // For base "f" and name "f.tmp-123-4", the rest is "123-4" with the dash at 3, giving 123; at
    // most 9 pid digits keep the value within pid_t, and at least one digit must follow the dash.
    if (dash == 0 || dash == std::string_view::npos || dash > 9 || dash + 1 == name.size()) return 0;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (i != dash && (name[i] < '0' || name[i] > '9')) return 0;
    pid_t pid = 0;
    for (std::size_t i = 0; i < dash; ++i) pid = pid * 10 + (name[i] - '0');
    return pid;
}

}  // namespace

// Gives nullopt for an unusable path, a failed open, a non-regular file, a read error or more than
// maxBytes, whether measured at the start or read later.
std::optional<Bytes> readWholeFile(const std::string& path, std::size_t maxBytes) {
    if (!usablePath(path)) return std::nullopt;
    // O_NONBLOCK: opening a FIFO must not hang; regular files ignore it.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) return std::nullopt;
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return std::nullopt;

    // Sized from fstat; if the file has shrunk, the read meets its end early and the buffer is cut
    // to what arrived.
    Bytes data(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    const auto readSome = [&fd](std::uint8_t* into, std::size_t size) {
        for (;;) {
            const ssize_t n = ::read(fd.get(), into, size);
            if (n >= 0 || errno != EINTR) return n;
        }
    };
    while (got < data.size()) {
        const ssize_t n = readSome(data.data() + got, data.size() - got);
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    data.resize(got);
    // The file may have grown since it was measured: read on to its end, but
    // never past the limit. A small buffer, as it is nearly always empty.
    std::array<std::uint8_t, 4096> more;
    for (;;) {
        const ssize_t n = readSome(more.data(), more.size());
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        // With maxBytes 10 and 8 bytes read, 3 more fail the whole read rather than cut it short.
        if (data.size() + static_cast<std::size_t>(n) > maxBytes) return std::nullopt;
        data.insert(data.end(), more.begin(), more.begin() + n);
    }
    return data;
}

bool writeWholeFile(const std::string& path, const Bytes& data) {
    if (!usablePath(path) || path.back() == '/') return false;
    // The temporary file sits in the target's directory so that the rename
    // is atomic: readers see the old content or the new, never a part.
    std::string temp;
    Fd fd(createTemporaryBeside(path, temp));
    if (fd.get() < 0) return false;

    // A replaced file keeps its permissions.
    struct stat st;
    bool ok = true;
    // The mask keeps permission, setuid, setgid and sticky bits; a new target keeps the 0666 of
    // creation less the umask.
    if (::stat(path.c_str(), &st) == 0) ok = ::fchmod(fd.get(), st.st_mode & 07777) == 0;
    ok = ok && writeAll(fd.get(), data.data(), data.size()) && ::fsync(fd.get()) == 0;
    // close comes first so it runs even after a failure, and its error counts as well.
    ok = fd.close() && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    // The target is left as it was on any failure.
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Makes the rename itself lasting; a failure here is not reported, as the new content is
    // already in place.
    syncDirectoryOf(path);
    return true;
}

void syncDirectoryOf(const std::string& path) {
    Fd dir(::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

int createTemporaryBeside(const std::string& path, std::string& tempPath) {
    if (!usablePath(path) || path.back() == '/') return -1;
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = path + std::string(kTemporaryInfix) + std::to_string(::getpid()) + "-" +
                   std::to_string(counter++);
        // O_EXCL turns a clash into EEXIST and the next counter value is tried; any other error
        // returns -1 at once, and tempPath holds the last name tried.
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Returns how many were removed, 0 also when the directory cannot be opened.
int removeStaleTemporaries(const std::string& path) {
    if (!usablePath(path) || path.back() == '/') return 0;
    const std::string dirPath = directoryOf(path);
    const std::string base = baseNameOf(path);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(dirPath.c_str()), ::closedir);
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const pid_t owner = temporaryOwner(entry->d_name, base);
        // kill(pid, 0) fails with ESRCH only when no such process exists; a
        // running process of another user answers EPERM and keeps its file.
        if (owner <= 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH) continue;
        const std::string file = dirPath + "/" + entry->d_name;
        struct stat st;
        // lstat does not follow a symbolic link, so only a regular file of that name is removed.
        if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(file.c_str()) == 0) ++removed;
    }
    return removed;
}

bool isEmptyFile(const std::string& path) {
    struct stat st;
    return usablePath(path) && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

// No normalising is done: with the working directory "/", "x/../y" becomes "/x/../y"; if getcwd
// fails the path comes back unchanged.
std::string absolutePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    std::unique_ptr<char, void (*)(void*)> cwd(::getcwd(nullptr, 0), std::free);
    if (!cwd) return path;
    const std::string dir = cwd.get();
    return dir + (dir.back() == '/' ? "" : "/") + path;
}

bool renameNoReplace(const std::string& from, const std::string& to) {
    if (!usablePath(from) || !usablePath(to)) return false;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // EEXIST and other errors end here, so an existing target is never replaced.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a hard link cannot replace either.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

std::string moveAside(const std::string& path) {
    if (!usablePath(path)) return {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[32] = "unknown-date";
    // If localtime_r fails the stamp stays "unknown-date"; the formatted stamp is 15 characters
    // and fits the buffer.
    if (::localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".damaged-" + stamp;
    // Names are tried as base, then base-2 up to base-100; only EEXIST moves on, and the new name
    // or empty is returned.
    for (int n = 1; n <= 100; ++n) {
        const std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        if (renameNoReplace(path, target)) return target;
        if (errno != EEXIST) return {};
    }
    return {};
}

}  // namespace tarrik
