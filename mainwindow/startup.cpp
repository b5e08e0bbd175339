/*
 * Opens the box over USB at start-up and loads the window from it. It reads the PCB revision, then
 * the thirteen pages in table order, fills the combo boxes and hands each page that arrived to its
 * loader. The macro and scaler records are cached in knownRecords. The settings and status
 * refreshes, readRxBotEdid and the poll timer follow, and DeviceReady is set to 1 only after all
 * of these.
 */
#include <QLabel>
#include <QStatusBar>
#include <QTextEdit>

#include <array>

#include "devicelink/device_requests.h"
#include "devicelink/usb_transport.h"
#include "mainwindow.h"
#include "mainwindow/page_texts.h"
#include "mainwindow/record_decoders.h"
#include "page_reads.h"
#include "pcb_revision.h"
#include "prompt.h"
#include "startup_loads.h"
#include "ui_ParvelinForm.h"

uint8_t PcbRevision = 0;

namespace {

// These values index both kStartupReads and the reply array, so kStartupPageCount must stay last
// to count the pages.
enum StartupPage { kFirmware, kHdrIf, kAviIf, kVsiIf, kScale0, kScale1, kOsdParam, kOsdText,
                   kRx0, kRx1, kTx0, kTx1, kMacro, kStartupPageCount };

// In the order the box is asked.
constexpr std::array<PageRead, kStartupPageCount> kStartupReads = {{
    {0, 27}, {14, 33}, {15, 19}, {16, 33}, {9, 18}, {10, 18}, {11, 30},
    {12, 64}, {1, 64}, {2, 64}, {5, 64}, {6, 64}, {65, 41},
}};

// A startup page whose infoframe is copied into a custom-text box. It is copied only when type and
// version match, and limit is passed to InfoframeText as the cut.
struct StoredInfoframe {
    StartupPage page;
    uint8_t type;
    uint8_t version;
    size_t limit;
};

// The order HDR, AVI, VSI must match infoframeBoxes in ConnectAndLoadState, since both are walked
// by the same index.
constexpr std::array<StoredInfoframe, 3> kStoredInfoframes = {{
    {kHdrIf, 0x87, 0x01, 31},
    {kAviIf, 0x82, 0x02, 17},
    {kVsiIf, 0x81, 0x01, 31},
}};

constexpr uint8_t kPcbRevisionOpcode = 0xB9;
constexpr int kPollIntervalMs = 2000;
constexpr int kFailureMessageMs = 2000;

}  // namespace

// A revision comes only from a successful transfer whose reply echoes the opcode in byte 0. Any
// other outcome shows a status message and returns 0.
uint8_t MainWindow::QueryPcbRevision() {
    const uint8_t request[4] = {0x11, 0x02, kPcbRevisionOpcode, 0x00};
    uint8_t reply[kUsbReplySize] = {};
    if (UsbTransfer(reply, request, 2, sizeof request) && reply[0] == kPcbRevisionOpcode)
        return reply[1];
    statusBar()->showMessage(tr("..."), kFailureMessageMs);
    return 0;
}

void MainWindow::ConnectAndLoadState() {
    if (!FindUsbDevice(ApplicationSerial, UsbDeviceIndex)) {
        statusBar()->showMessage("NO QUELTA CONNECTED. CONNECT USB AND RESTART");
        return;
    }
    if (!OpenUsbDevice(UsbDeviceIndex)) {
        WindowPrompt().message(this, PromptKind::Warning, tr("QUELTA Utility"), tr("Hardware not found"),
                               QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    PcbRevision = QueryPcbRevision();

    std::array<PageReply, kStartupPageCount> pages{};
    const auto read = ReadPages(*this, kStartupReads, pages);
    // A failed read leaves the controls its page would set as they are.
    const auto loaded = [&](StartupPage page) { return read[page] ? &pages[page] : nullptr; };

    if (loaded(kOsdParam))
        LoadOsdParamControls(*ui, pages[kOsdParam]);
    // This runs even when the firmware read failed: FillComboBoxes gets null and leaves the
    // firmware label cleared.
    FillComboBoxes(*this, *ui, loaded(kFirmware));
    if (loaded(kMacro)) {
        LoadMacroControls(*ui, pages[kMacro]);
        knownRecords.macro = PageRecordBytes<kMacroRecordSize>(pages[kMacro]);
    }
    for (int port = 0; port < 2; ++port) {
        const StartupPage page = port == 0 ? kScale0 : kScale1;
        if (!loaded(page))
            continue;
        LoadScalerControls(*ui, port, pages[page]);
        knownRecords.scale[size_t(port)] = PageRecordBytes<kScaleParamRecordSize>(pages[page]);
    }

    // Index i pairs kStoredInfoframes[i] with its box.
    QTextEdit* const infoframeBoxes[] = {ui->HDRCustomText, ui->AVICustomText, ui->VSICustomText};
    for (size_t i = 0; i < kStoredInfoframes.size(); ++i) {
        const StoredInfoframe& frame = kStoredInfoframes[i];
        if (!loaded(frame.page))
            continue;
        if (const auto text = InfoframeText(pages[frame.page], frame.type, frame.version, frame.limit))
            infoframeBoxes[i]->setPlainText(*text);
    }

    if (loaded(kOsdText))
        LoadOsdTextControls(*ui, pages[kOsdText]);
    if (loaded(kRx0))
        ui->lblRx0Info->setText(RxLabel(ui->cmbInputSel->currentIndex(), StatusText(pages[kRx0])));
    if (loaded(kTx0))
        ui->lblTx0Info->setText(TxLabel(0, StatusText(pages[kTx0])));
    if (loaded(kTx1))
        ui->lblTx1Info->setText(TxLabel(1, StatusText(pages[kTx1])));

    RefreshSettings();
    RefreshStatus();

    readRxBotEdid();
    StartPollTimer(kPollIntervalMs);
    // Set last, so the slots fired by every load above send nothing to the box.
    DeviceReady = 1;
}
