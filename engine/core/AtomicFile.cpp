/*
 * Puts a whole file in place by filling a temporary sibling, flushing it and renaming it over the
 * target, and loads a whole file into a string. Once the temporary file exists, a failing step in
 * Write removes it before reporting.
 */
#include "engine/core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace engine {
namespace {
std::string UniqueSuffix() {
    static std::atomic<unsigned> counter{0};
    static const unsigned salt = std::random_device{}();
    return ".tmp." + std::to_string(::getpid()) + "." + std::to_string(salt) + "." +
           std::to_string(counter++);
}
}  // namespace

bool AtomicFile::Write(const std::filesystem::path& target, std::string_view bytes, std::string* error,
                       unsigned mode) {
    // Reads errno, so the failure paths save it and put it back, because close and unlink may
    // change it.
    auto fail = [&](const char* step) {
        if (error) *error = std::string(step) + " " + target.string() + ": " + std::strerror(errno);
        return false;
    };
    // The result is not checked here: if the folder is still missing, the open below fails and
    // reports it.
    std::error_code ec;
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    const std::string temp = target.string() + UniqueSuffix();
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return fail("cannot create");
    ::fchmod(fd, mode);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            int saved = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            errno = saved;
            return fail("cannot write");
        }
        done += static_cast<size_t>(n);
    }
    // The bytes must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete data.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return fail("cannot flush");
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return fail("cannot replace");
    }
    return true;
}

// A file that cannot be opened gives nullopt, while an empty one gives an empty string.
std::optional<std::string> AtomicFile::Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace engine
