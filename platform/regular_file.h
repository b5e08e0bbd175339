#pragma once
// Opening a file that the user named (in a dialog, on the command line) for
// reading, when and only when it is a regular file.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// The reason given for a path that exists but names no regular file.
constexpr int kNotRegularFile = -1;

// Returns a blocking, close-on-exec descriptor of `path`, or -1 with `*why`
// set to an errno value, EISDIR for a folder, or kNotRegularFile. The type is
// checked before the open: opening a terminal raises its DTR line, which
// resets many USB-serial boards, and a FIFO would wait for a writer. It is
// checked again after, for a file put in its place in between.
inline int OpenRegularFileForReading(const char* path, int* why)
{
    const auto refuse = [why](mode_t mode) {
        *why = S_ISDIR(mode) ? EISDIR : kNotRegularFile;
        return -1;
    };
    struct stat status {};
    if (::stat(path, &status) != 0) {
        *why = errno;
        return -1;
    }
    if (!S_ISREG(status.st_mode))
        return refuse(status.st_mode);
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *why = errno;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &status) != 0 || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        *why = errno;
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return refuse(status.st_mode);
    }
    return fd;
}

}  // namespace platform
