#include "file_access.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {
namespace {

QString SystemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

QString NotRegular() {
    return QCoreApplication::translate("files", "Not a regular file");
}

bool Fail(QString* why, const QString& reason) {
    if (why)
        *why = reason;
    return false;
}

}  // namespace

bool OpenRegularFile(QFile& file, QString* why) {
    const QByteArray path = QFile::encodeName(file.fileName());
    if (path.isEmpty())
        return Fail(why, SystemError(ENOENT));
    // Non-blocking, so that a FIFO without a writer cannot hold the window.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Fail(why, SystemError(errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int code = S_ISDIR(status.st_mode) ? EISDIR : 0;
        ::close(fd);
        return Fail(why, code ? SystemError(code) : NotRegular());
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const QString reason = SystemError(errno);
        ::close(fd);
        return Fail(why, reason);
    }
    return true;
}

bool OpenWholeSave(QSaveFile& file, QString* why) {
    struct stat status {};
    // The rename would put a plain file in place of a device node or a FIFO.
    if (::stat(QFile::encodeName(file.fileName()).constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return Fail(why, S_ISDIR(status.st_mode) ? SystemError(EISDIR) : NotRegular());
    if (!file.open(QIODevice::WriteOnly))
        return Fail(why, file.errorString());
    return true;
}

bool CommitWholeSave(QSaveFile& file, QString* why) {
    // commit() renames a cut file over the earlier one when only its last
    // buffered write failed (a full disk), so the flush is checked first.
    errno = 0;
    const bool flushed = file.flush();
    const int code = errno;
    if (!flushed || file.error() != QFileDevice::NoError) {
        const QString reason = code ? SystemError(code) : file.errorString();
        file.cancelWriting();
        file.commit();
        return Fail(why, reason);
    }
    if (!file.commit())
        return Fail(why, file.errorString());
    return true;
}

}  // namespace files
