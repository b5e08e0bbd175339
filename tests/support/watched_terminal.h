#pragma once
// A pseudo-terminal, standing in for a USB serial adapter picked by mistake,
// whose device file is watched: opened() tells whether anything has opened
// it since, which on an adapter would have raised DTR and reset the board.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QString>

#include <string>

class WatchedTerminal {
public:
    WatchedTerminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            return;
        if (const char* name = ::ptsname(master_))
            path_ = name;
        watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (watch_ >= 0 && ::inotify_add_watch(watch_, path_.c_str(), IN_OPEN) < 0) {
            ::close(watch_);
            watch_ = -1;
        }
    }
    ~WatchedTerminal() {
        if (watch_ >= 0)
            ::close(watch_);
        if (master_ >= 0)
            ::close(master_);
    }
    WatchedTerminal(const WatchedTerminal&) = delete;
    WatchedTerminal& operator=(const WatchedTerminal&) = delete;

    bool valid() const { return watch_ >= 0 && !path_.empty(); }
    const std::string& path() const { return path_; }

    // A table of paths names the terminal by this placeholder.
    static constexpr const char* kPlaceholder = "<terminal>";
    // `path`, or the terminal's own in place of the placeholder.
    QString in(const QString& path) const {
        return path == QLatin1String(kPlaceholder) ? QString::fromStdString(path_) : path;
    }

    // Whether it was opened since it was made or last asked.
    bool opened() {
        alignas(inotify_event) char events[4096];
        bool any = false;
        while (::read(watch_, events, sizeof events) > 0)
            any = true;
        return any;
    }

private:
    int master_ = -1;
    int watch_ = -1;
    std::string path_;
};
