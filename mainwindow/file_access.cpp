#include "file_access.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/regular_file.h"

namespace files {
namespace {

QString SystemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

QString Reason(int code) {
    if (code == platform::kNotRegularFile)
        return QCoreApplication::translate("files", "Not a regular file");
    return SystemError(code);
}

bool Fail(QString* why, const QString& reason) {
    if (why)
        *why = reason;
    return false;
}

const SaveEndCalls kSystemCalls = {::fsync, ::close};
const SaveEndCalls* endCalls = &kSystemCalls;

// The file a symbolic link leads to is the one replaced; the link stays.
QString FollowLinks(const QString& name) {
    QFileInfo info(name);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? name : info.filePath();
}

QByteArray TemporaryName(const QByteArray& target) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = target + '.';
    for (int i = 0; i < 6; ++i)
        name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    return name;
}

}  // namespace

void SetSaveEndCalls(const SaveEndCalls* calls) { endCalls = calls ? calls : &kSystemCalls; }

bool OpenRegularFile(QFile& file, QString* why) {
    const QByteArray path = QFile::encodeName(file.fileName());
    if (path.isEmpty())
        return Fail(why, SystemError(ENOENT));
    int code = 0;
    const int fd = platform::OpenRegularFileForReading(path.constData(), &code);
    if (fd < 0)
        return Fail(why, Reason(code));
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Fail(why, file.errorString());
    }
    return true;
}

WholeSave::WholeSave(const QString& name) : name_(name) {}

WholeSave::~WholeSave() { discard(); }

void WholeSave::discard() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temporary_.isEmpty())
        ::unlink(temporary_.constData());
    temporary_.clear();
}

bool WholeSave::open(QString* why) {
    discard();
    data_.clear();
    if (name_.isEmpty())
        return Fail(why, SystemError(ENOENT));
    target_ = QFile::encodeName(FollowLinks(name_));
    struct stat status {};
    const bool exists = ::stat(target_.constData(), &status) == 0;
    // The rename would put a plain file in place of a device node or a FIFO.
    if (exists && !S_ISREG(status.st_mode))
        return Fail(why, Reason(S_ISDIR(status.st_mode) ? EISDIR : platform::kNotRegularFile));
    // A file made read-only is not replaced, though the folder would allow it.
    if (exists && ::access(target_.constData(), W_OK) != 0)
        return Fail(why, SystemError(errno));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = TemporaryName(target_);
        fd_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temporary_ = name;
            break;
        }
        if (errno != EEXIST)
            return Fail(why, SystemError(errno));
    }
    if (fd_ < 0)
        return Fail(why, SystemError(EEXIST));
    // A file replaced keeps its permissions; where they cannot be set, the
    // save goes on with the folder's defaults.
    if (exists)
        (void)::fchmod(fd_, status.st_mode & 07777);
    return true;
}

void WholeSave::write(const char* data, qsizetype size) { data_.append(data, size); }

bool WholeSave::commit(QString* why) {
    if (fd_ < 0)
        return Fail(why, SystemError(EBADF));
    const auto fail = [&](int code) {
        discard();
        return Fail(why, SystemError(code));
    };
    const char* at = data_.constData();
    qsizetype left = data_.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, at, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return fail(written < 0 ? errno : EIO);
        at += written;
        left -= written;
    }
    // A network folder may take the writes into a cache and refuse the data
    // only here: the earlier file is replaced only when both succeed.
    if (endCalls->sync(fd_) != 0)
        return fail(errno);
    const int fd = fd_;
    fd_ = -1;  // released even when the close reports an error
    if (endCalls->close(fd) != 0)
        return fail(errno);
    if (::rename(temporary_.constData(), target_.constData()) != 0)
        return fail(errno);
    temporary_.clear();
    data_.clear();
    return true;
}

}  // namespace files
