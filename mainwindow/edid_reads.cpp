// Reading the box's EDIDs 16 bytes at a time into EdidTextBuffer and the hex
// view, and the status-bar progress bar that every EDID transfer shares.
#include <QProgressBar>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextEdit>

#include <cstring>

#include "devicelink/usb_transport.h"
#include "edid_text_buffer.h"
#include "form_variant.h"
#include "mainwindow.h"
#include "ui_ParvelinForm.h"

char EdidTextBuffer[kEdidTextBufferSize] = {};

void ClearEdidTextBuffer() { std::memset(EdidTextBuffer, 0, sizeof EdidTextBuffer); }

namespace {

constexpr uint8_t kOpcodeEdidBlock = 0xB0;
constexpr uint8_t kOpcodeCurrentEdid = 0xB4;
constexpr uint8_t kOpcodeTvEdid[2] = {0xB5, 0xB6};
constexpr uint8_t kOpcodeRxEdid[2] = {0xB7, 0xB8};
constexpr uint32_t kPrepareWaitMs = 300;
constexpr uint32_t kCurrentPrepareWaitMs = 100;
constexpr uint32_t kBusyPollWaitMs = 10;
constexpr int kBusyPolls = 502;
constexpr uint8_t kSettingsReplyLength = 42;
constexpr int kReadProgressMaximum = 255;

int PortIndex(int port) { return port == 0 ? 0 : 1; }

}  // namespace

void MainWindow::ReadyProgressBar() {
    if (progressBar)
        return;
    progressBar = new QProgressBar(statusBar());
    progressBar->setTextVisible(false);
    progressBar->hide();
    statusBar()->addPermanentWidget(progressBar, 0);
}

void MainWindow::on_ProgressChange(int value, int maximum) {
    if (!progressBar)
        return;
    if (value <= 0 || maximum <= 0) {
        progressBar->hide();
        return;
    }
    progressBar->show();
    progressBar->setRange(0, maximum);
    progressBar->setValue(value);
}

// A prepare the box did not take would leave an EDID prepared earlier in
// place, so nothing is read after it.
bool MainWindow::PrepareEdid(uint8_t opcode) {
    const uint8_t request[3] = {0x10, 0x01, opcode};
    uint8_t reply[kUsbReplySize] = {};
    if (UsbTransfer(reply, request, 2, sizeof request) && reply[0] == opcode)
        return true;
    showStatusMessage(tr("Error Writing values"), 4000);
    return false;
}

// Until the box reports it is done preparing; a failed poll or a box still
// busy after the last poll fails the read rather than read half an EDID.
bool MainWindow::WaitWhileEdidBusy() {
    uint8_t reply[kUsbReplySize] = {};
    for (int poll = 0; poll < kBusyPolls; ++poll) {
        const bool read = ReadDeviceValues(reply, kSettingsReplyLength);
        Pause(kBusyPollWaitMs);
        if (!read)
            return false;
        if ((reply[1] & 0x01) == 0)
            return true;
    }
    // A box still busy fails the read as a failed poll does, and says so.
    showStatusMessage(tr("Error Reading values"), 4000);
    return false;
}

bool MainWindow::ReadEdidBlocks() {
    size_t length = 0;
    for (int offset = 0; offset < int(kEdidImageSize); offset += int(kEdidBytesPerLine)) {
        on_ProgressChange(offset, kReadProgressMaximum);
        const uint8_t request[4] = {0x11, uint8_t(kEdidBytesPerLine), kOpcodeEdidBlock, uint8_t(offset)};
        uint8_t reply[kUsbReplySize] = {};
        if (!UsbTransfer(reply, request, kEdidBytesPerLine, sizeof request)) {
            // The lines read so far stay in the buffer for the export.
            showStatusMessage(tr("Error Reading values"), 4000);
            on_ProgressChange(0, 0);
            return false;
        }
        const QByteArray line = EdidHexLine(reply);
        std::memcpy(EdidTextBuffer + length, line.constData(), size_t(line.size()));
        length += size_t(line.size());
    }
    on_ProgressChange(0, 0);
    return true;
}

void MainWindow::ShowEdidTextBuffer() {
    ui->EDIDtext->setFontPointSize(EdidViewPointSize());
    ui->EDIDtext->setTextColor(Qt::black);
    ui->EDIDtext->setFontWeight(QFont::Normal);
    ui->EDIDtext->setPlainText(QString::fromLatin1(EdidTextBuffer));
}

// Every read empties the buffer before its prepare, so that a read the box
// refuses leaves nothing of an earlier one for the export to write under this
// read's marker.
bool MainWindow::ReadCurrentEdid() {
    ClearEdidTextBuffer();
    ReadyProgressBar();
    if (!PrepareEdid(kOpcodeCurrentEdid))
        return false;
    Pause(kCurrentPrepareWaitMs);
    if (!WaitWhileEdidBusy() || !ReadEdidBlocks())
        return false;
    showStatusMessage(tr("EDID values read."), 2000);
    ShowEdidTextBuffer();
    return true;
}

bool MainWindow::ReadPortEdid(uint8_t opcode, const QString& message, bool show) {
    ClearEdidTextBuffer();
    ReadyProgressBar();
    if (!PrepareEdid(opcode))
        return false;
    Pause(kPrepareWaitMs);
    if (!ReadEdidBlocks())
        return false;
    if (show) {
        showStatusMessage(message, 2000);
        ShowEdidTextBuffer();
    }
    return true;
}

bool MainWindow::ReadTvEdid(int port, bool show) {
    return ReadPortEdid(kOpcodeTvEdid[PortIndex(port)], tr("TV EDID values read."), show);
}

bool MainWindow::ReadRxEdid(int port, bool show) {
    return ReadPortEdid(kOpcodeRxEdid[PortIndex(port)], tr("RX EDID values read."), show);
}

void MainWindow::ShowEdidBytes(const EdidImage& image) {
    QTextEdit* view = ui->EDIDtext;
    view->clear();
    QTextCursor cursor = view->textCursor();
    cursor.movePosition(QTextCursor::Start);
    QTextCharFormat plain;
    plain.setForeground(Qt::black);
    for (size_t i = 0; i < kEdidImageSize; ++i) {
        const bool lineEnd = i % kEdidBytesPerLine == kEdidBytesPerLine - 1;
        if (!lineEnd) {
            cursor.insertText(QString::asprintf("%02X ", image[i]), plain);
            continue;
        }
        QTextCharFormat last = plain;
        const bool checksum = i % kEdidBlockLength == kEdidBlockLength - 1;
        last.setFontWeight(checksum ? QFont::Bold : QFont::Normal);
        cursor.insertText(QString::asprintf("%02X", image[i]), last);
        cursor.insertText(QStringLiteral("\n"), plain);
    }
    view->setTextCursor(cursor);
}

void MainWindow::ReadEDID() { ReadCurrentEdid(); }
void MainWindow::readTvEdidA() { ReadTvEdid(0, true); }
void MainWindow::readTvEdidB() { ReadTvEdid(1, true); }
void MainWindow::readRxBotEdid() { ReadRxEdid(0, true); }
void MainWindow::readRxTopEdid() { ReadRxEdid(1, true); }
