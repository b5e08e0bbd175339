#pragma once
// While it lives, every save's sync or close fails with "Disk quota
// exceeded", as on a network folder that takes the writes into its cache and
// refuses the data only then. A refused close still releases the descriptor.
#include <cerrno>
#include <unistd.h>

#include "mainwindow/file_access.h"

class RefusingFolder {
public:
    enum Step { AtSync, AtClose };

    explicit RefusingFolder(Step step) {
        static const files::SaveEndCalls kAtSync = {Refuse, ::close};
        static const files::SaveEndCalls kAtClose = {::fsync, CloseAndRefuse};
        files::SetSaveEndCalls(step == AtSync ? &kAtSync : &kAtClose);
    }
    ~RefusingFolder() { files::SetSaveEndCalls(nullptr); }
    RefusingFolder(const RefusingFolder&) = delete;
    RefusingFolder& operator=(const RefusingFolder&) = delete;

private:
    static int Refuse(int) {
        errno = EDQUOT;
        return -1;
    }
    static int CloseAndRefuse(int fd) {
        ::close(fd);
        return Refuse(fd);
    }
};
