// The EDID page as an editor: files, checksum repair and the upload into one
// of the box's custom tables.
#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <QTextEdit>

#include <algorithm>

#include "devicelink/usb_transport.h"
#include "edid_text_buffer.h"
#include "file_access.h"
#include "form_variant.h"
#include "mainwindow.h"
#include "platform/desktop.h"
#include "prompt.h"
#include "ui_ParvelinForm.h"

namespace {

// The reply's first byte must echo the opcode of the request it answers.
constexpr uint8_t kOpcodeEdidBlock = 0xB0;
constexpr uint8_t kOpcodeEdidCommit = 0xB1;
constexpr size_t kUploadChunk = 8;
// One write per 8-byte chunk, each written at byte offset 8*i of the table.
constexpr int kUploadWrites = int(kEdidImageSize / kUploadChunk);
constexpr uint32_t kUploadWriteWaitMs = 30;
// WriteEDID accepts only tables 1 to this number.
constexpr int kLastCustomTable = 10;
constexpr int kMessageMs = 2000;

// The last byte of each of the two blocks is that block's checksum, and both must match.
bool ChecksumsMatch(const EdidImage& image) {
    return EdidBlockChecksum(image.data()) == image[kEdidBlockLength - 1]
           && EdidBlockChecksum(image.data() + kEdidBlockLength) == image[kEdidImageSize - 1];
}

}  // namespace

void MainWindow::WarnEdid(const QString& text) {
    WindowPrompt().message(this, PromptKind::Warning, tr("QUELTA Utility"), text, QMessageBox::Ok,
                           QMessageBox::NoButton);
}

// A negative result means the text could not be parsed. Callers check for below zero.
int MainWindow::ParseEdidText(EdidImage& image) {
    return ::ParseEdidText(ui->EDIDtext->toPlainText(), image);
}

bool MainWindow::FixEdidChecksums() {
    EdidImage image{};
    if (ParseEdidText(image) < 0) {
        WarnEdid(tr("Hex Format Error"));
        return false;
    }
    // The checksums are replaced only after the user answers Yes. Either way, a matching or
    // repaired image is shown again.
    if (!ChecksumsMatch(image)) {
        const auto answer = WindowPrompt().detailedQuestion(
            this, QString(), QStringLiteral("The EDID Checksum is not correct."),
            QStringLiteral("Do you want to calculate a new checksum?"));
        if (answer != QMessageBox::Yes)
            return false;
        image[kEdidBlockLength - 1] = EdidBlockChecksum(image.data());
        image[kEdidImageSize - 1] = EdidBlockChecksum(image.data() + kEdidBlockLength);
    }
    ShowEdidBytes(image);
    return true;
}

bool MainWindow::SaveEdidFile() {
    EdidImage image{};
    // The text is parsed before asking for a name, so bad text never opens the dialog.
    if (ParseEdidText(image) < 0) {
        WarnEdid(tr("Hex Format Error"));
        return false;
    }
    const QString name = WindowPrompt().saveFileName(this, tr("Save File"), QStringLiteral("QUELTA_edid0.bin"),
                                                     tr("Binary file (*.bin)"), QStringLiteral("bin"));
    if (name.isEmpty())
        return false;
    files::WholeSave file(name);
    // Receives the reason from open or commit, which `cannotWrite` shows.
    QString why;
    const auto cannotWrite = [&] {
        WarnEdid(tr("Cannot write file %1:\n%2.").arg(name, why));
        return false;
    };
    if (!file.open(&why))
        return cannotWrite();
    showStatusMessage(tr("Saving file..."), kMessageMs);
    file.write(reinterpret_cast<const char*>(image.data()), qint64(image.size()));
    if (!file.commit(&why))
        return cannotWrite();
    showStatusMessage(tr("File saved"), kMessageMs);
    return true;
}

bool MainWindow::LoadEdidFile() {
    const QString name = WindowPrompt().openFileName(this, tr("Open file"), QString(),
                                                     tr("Binary Files (*.bin);;All files (*.*)"));
    if (name.isEmpty())
        return false;
    QFile file(name);
    const auto cannotRead = [&](const QString& why) {
        WarnEdid(tr("Cannot read file %1:\n%2.").arg(name, why));
        return false;
    };
    QString why;
    // Only a regular file is opened, and a failure's reason goes into `why`.
    if (!files::OpenRegularFile(file, &why))
        return cannotRead(why);
    // At most `kEdidFileReadLimit` bytes are read.
    const QByteArray head = file.read(kEdidFileReadLimit);
    // An empty read shows the device's error when there is one, else that the file is empty.
    if (head.isEmpty())
        return cannotRead(file.error() != QFileDevice::NoError ? file.errorString() : tr("The file is empty"));

    const EdidFileContent content = DecodeEdidFile(head);
    // Binary content is shown as bytes. Anything else is shown as plain text in bold blue.
    if (content.binary) {
        ShowEdidBytes(content.image);
    } else {
        ui->EDIDtext->setFontPointSize(EdidViewPointSize());
        ui->EDIDtext->setTextColor(QColor(0, 0, 255));
        ui->EDIDtext->setFontWeight(QFont::Bold);
        ui->EDIDtext->setPlainText(content.text);
    }
    showStatusMessage(tr("File loaded"), kMessageMs);
    return true;
}

bool MainWindow::UploadEdid() {
    ReadyProgressBar();
    EdidImage image{};
    if (ParseEdidText(image) < 0) {
        WarnEdid(tr("Hex Format Error"));
        return false;
    }
    const uint8_t table = uint8_t(ui->cmBEdid->currentIndex() + 1);
    // A mismatch only asks whether to go on. The image is sent unchanged.
    if (!ChecksumsMatch(image)) {
        const auto answer = WindowPrompt().detailedQuestion(this, tr("QUELTA Utility"),
                                                            QStringLiteral("The EDID Checksum is not correct."),
                                                            QStringLiteral("Write anyway?"));
        if (answer != QMessageBox::Yes)
            return false;
    }
    // A half-written table is never committed.
    for (int i = 0; i < kUploadWrites; ++i) {
        on_ProgressChange(i, kUploadWrites);
        // The request is two header bytes, the opcode, the table, the chunk offset and then 8 data
        // bytes.
        uint8_t request[5 + kUploadChunk] = {0x10, 0x08, kOpcodeEdidBlock, table, uint8_t(kUploadChunk * i)};
        std::copy_n(image.begin() + kUploadChunk * i, kUploadChunk, request + 5);
        uint8_t reply[kUsbReplySize] = {};
        // A chunk counts only when the transfer succeeds and the reply echoes the block opcode.
        const bool accepted = UsbTransfer(reply, request, 2, sizeof request) && reply[0] == kOpcodeEdidBlock;
        if (!accepted) {
            // This message begins "Error Writing", which the import's status watcher treats as a
            // write failure.
            showStatusMessage(tr("Error Writing EDID values."), kMessageMs);
            on_ProgressChange(0, 0);
            return false;
        }
        // Waits 30 ms between chunk writes.
        platform::Sleep(kUploadWriteWaitMs);
    }
    const uint8_t commit[4] = {0x10, 0x08, kOpcodeEdidCommit, table};
    uint8_t reply[kUsbReplySize] = {};
    const bool committed = UsbTransfer(reply, commit, 2, sizeof commit) && reply[0] == kOpcodeEdidCommit;
    // The commit failure message does not begin "Error Writing".
    showStatusMessage(committed ? tr("EDID values written...") : tr("Error Populating EDID values."), kMessageMs);
    on_ProgressChange(0, 0);
    return committed;
}

void MainWindow::WriteEDID() {
    ClearEdidTextBuffer();
    // With no item chosen, index -1 becomes 0 and is rejected below. Uploads need the custom EDID
    // mode checked and a table from 1 to 10.
    const int table = uint8_t(ui->cmBEdid->currentIndex() + 1);
    if (!ui->customEDID->isChecked() || table < 1 || table > kLastCustomTable) {
        WarnEdid(tr("\nSelect CUSTOM EDID TABLE mode to upload an EDID table\n"));
        return;
    }
    UploadEdid();
}

void MainWindow::LoadEDIDfromFile() {
    ClearEdidTextBuffer();
    LoadEdidFile();
}

void MainWindow::SaveEDIDtoFile() {
    ClearEdidTextBuffer();
    SaveEdidFile();
}

void MainWindow::CalculateChkSum() {
    ClearEdidTextBuffer();
    FixEdidChecksums();
}
