#pragma once
// The files a user picks in a dialog: read only when they are regular files
// (a FIFO or a device would block or never end), written whole or not at all.
#include <QString>

class QFile;
class QSaveFile;

namespace files {

// Opens `file` (its name already set) for reading, without blocking on a
// FIFO, unless it is not a regular file. On failure `why` gets the reason.
bool OpenRegularFile(QFile& file, QString* why);

// Opens `file` for writing unless its target exists and is not a regular
// file, which the final rename would replace.
bool OpenWholeSave(QSaveFile& file, QString* why);

// Puts the written file in place of the earlier one, but only when every
// byte reached the disk; otherwise the earlier file stays as it was.
bool CommitWholeSave(QSaveFile& file, QString* why);

}  // namespace files
