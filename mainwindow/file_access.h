#pragma once
// The files a user picks in a dialog: read only when they are regular files
// (a FIFO or a device would block or never end), written whole or not at all.
#include <QByteArray>
#include <QString>

class QFile;

namespace files {

// Opens `file` (its name already set) for reading, unless it is not a regular
// file; a terminal or a FIFO is not even opened. On failure `why` gets the
// reason.
bool OpenRegularFile(QFile& file, QString* why);

// A save that puts the new file in place of the earlier one only once every
// byte is written, synced and closed without an error: a full disk, or a
// network folder that refuses the data only at sync or close, keeps the
// earlier file as it was. The data goes to a temporary file beside the
// target, which an unfinished save removes.
class WholeSave {
public:
    explicit WholeSave(const QString& name);
    ~WholeSave();
    WholeSave(const WholeSave&) = delete;
    WholeSave& operator=(const WholeSave&) = delete;

    // Refuses a target that exists and is not a regular file (a FIFO, a
    // device node), which the rename would replace.
    bool open(QString* why);
    void write(const char* data, qsizetype size);
    void write(const QByteArray& data) { write(data.constData(), data.size()); }
    bool commit(QString* why);

private:
    void discard();

    QString name_;
    QByteArray target_;     // the name, its symbolic links followed
    QByteArray temporary_;  // empty while none exists
    int fd_ = -1;
    QByteArray data_;
};

// The calls that end a save. Tests put in their own to play a folder that
// refuses the data at sync or close; null puts the system's back.
struct SaveEndCalls {
    int (*sync)(int fd);
    int (*close)(int fd);
};
void SetSaveEndCalls(const SaveEndCalls* calls);

}  // namespace files
