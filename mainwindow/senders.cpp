// The composite senders: the hex-text senders, the scaler and OSD records and
// the HDR infoframe builder. Each builds its whole request from the controls
// as they stand and runs one exchange.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTextEdit>

#include "devicelink/device_requests.h"
#include "ep_state.h"
#include "hdr_infoframe.h"
#include "hex_byte_list.h"
#include "hex_byte_list_format.h"
#include "mainwindow.h"
#include "record_encoders.h"
#include "setting_values.h"
#include "ui_ParvelinForm.h"

// The terminator value handed to every sender's limits below.
constexpr char kCarriageReturn = 13;

// One table row per hex-text sender: the text box to read, the request's opcode and name, the
// parse limits, the three status texts, and the setting to mark afterwards.
struct HexSender {
    // A pointer to member, applied to ui with ->*, so one runner serves every text box.
    QTextEdit* Ui_MainWindow::*text;
    uint8_t opcode;
    const char* name;
    HexTextLimits limits;
    const char* refusal;
    const char* success;
    const char* failure;
    int settingId;      // written with 1 afterwards; -1: nothing
    bool evenOnFailure;  // the write and the mirror byte follow a failed send too
};

namespace {

// The HDR sender is the only one that marks its setting even when the send fails.
const HexSender kHdrSender = {&Ui_MainWindow::HDRCustomText, 0xE5, "hdrif", {6, 93, 31, kCarriageReturn},
                              "Error: min 2, max 31 bytes", "Infoframe values written...",
                              "Error Writing Infoframe values.", SettingHdrCustom, true};
const HexSender kAviSender = {&Ui_MainWindow::AVICustomText, 0xE6, "aviif", {6, 51, 17, kCarriageReturn},
                              "Error: min 2, max 17 bytes", "AVI values written...",
                              "Error Writing AVI command.", SettingAviCustom, false};
const HexSender kVsiSender = {&Ui_MainWindow::VSICustomText, 0xE8, "vsiif", {6, 93, 31, kCarriageReturn},
                              "Error: min 2, max 31 bytes", "VSI values written...",
                              "Error Writing VSI command.", SettingVsiCustom, false};
// CEC has no setting to mark.
const HexSender kCecSender = {&Ui_MainWindow::CECtext, 0xEA, "cecif", {6, 48, 16, kCarriageReturn},
                              "Error: min 2, max 16 values", "CEC values written",
                              "Error Writing CEC values.", -1, false};
const HexSender kDvSender = {&Ui_MainWindow::txtDvBlock, 0xED, "dviif", {6, 93, 31, kCarriageReturn},
                             "Error: min 2, max 31 bytes", "DV values written...",
                             "Error Writing Dolby Vision block.", SettingDolbyVision, false};

// The record senders return silently unless DeviceReady is exactly 1.
bool Ready() {
    return DeviceReady == 1;
}


}  // namespace

// Returns the parsed bytes, or nullopt after a status message has already been shown, so callers
// only need to return.
std::optional<std::vector<uint8_t>> MainWindow::SenderBytes(const QString& text, const HexTextLimits& limits,
                                                            const char* refusal) {
    qsizetype notHexAt = -1;
    // One 8-bit character for each of the text's, so positions carry over.
    auto bytes = ParseSenderText(text.toLatin1(), limits, &notHexAt);
    if (!bytes) {
        // The length message would send the user looking in the wrong place.
        if (notHexAt >= 0)
            showStatusMessage(tr("Error: \"%1\" is not a hex byte").arg(TypedPair(text, notHexAt)), 2000);
        else
            showStatusMessage(tr(refusal), 2000);
    }
    return bytes;
}

void MainWindow::RunHexSender(const HexSender& sender) {
    // The text is read as it stands when the sender runs; nothing is cached between sends.
    const auto bytes = SenderBytes((ui->*sender.text)->toPlainText(), sender.limits, sender.refusal);
    if (!bytes)
        return;
    // The request is built from the row's opcode, its name and the parsed bytes, and goes out in
    // one exchange.
    const bool sent = TransferWrite(ByteListRequest(sender.opcode, sender.name, *bytes));
    // Success shows for 2 seconds and failure for 4.
    if (sent)
        showStatusMessage(tr(sender.success), 2000);
    else
        showStatusMessage(tr(sender.failure), 4000);
    // Writes 1 to the setting on the box and to its mirror byte, so the mirror matches the write.
    // Every setting id in the table maps to a byte, never to -1.
    if (sender.settingId >= 0 && (sent || sender.evenOnFailure)) {
        WriteDeviceValue(static_cast<uint8_t>(sender.settingId), 1);
        EpState[StoredEpStateByte(static_cast<uint8_t>(sender.settingId))] = 1;
    }
}

void MainWindow::sendHDR() { RunHexSender(kHdrSender); }
void MainWindow::sendAVI() { RunHexSender(kAviSender); }
void MainWindow::sendVsi() { RunHexSender(kVsiSender); }
void MainWindow::WriteCEC() { RunHexSender(kCecSender); }
void MainWindow::setDvBlock() { RunHexSender(kDvSender); }

namespace {

// Member pointers to one group's controls; the table below lists them per port and group.
struct ScaleGroupControls {
    QCheckBox* Ui_MainWindow::*enable;
    QComboBox* Ui_MainWindow::*scale;  // null where the group has none
    QComboBox* Ui_MainWindow::*colourSpace;
    QComboBox* Ui_MainWindow::*deepColour;
};
using U = Ui_MainWindow;

// Groups 4k60, 4k30, 1080p60, 1080p30 of each port.
const std::array<std::array<ScaleGroupControls, 4>, 2> kScaleControls = {{
    {{
        {&U::cb4k60ModePort0, nullptr, &U::cmb4k60Port0Cs, &U::cmb4k60Port0Dc},
        {&U::cb4k30ModePort0, nullptr, &U::cmb4k30Port0Cs, &U::cmb4k30Port0Dc},
        {&U::cb1080p60ModePort0, &U::cmb1080p60Port0Scale, &U::cmb1080p60Port0Cs, &U::cmb1080p60Port0Dc},
        {&U::cb1080p30ModePort0, &U::cmb1080p30Port0Scale, &U::cmb1080p30Port0Cs, &U::cmb1080p30Port0Dc},
    }},
    {{
        {&U::cb4k60ModePort1, &U::cmb4k60Port1Scale, &U::cmb4k60Port1Cs, &U::cmb4k60Port1Dc},
        {&U::cb4k30ModePort1, &U::cmb4k30Port1Scale, &U::cmb4k30Port1Cs, &U::cmb4k30Port1Dc},
        {&U::cb1080p60ModePort1, nullptr, &U::cmb1080p60Port1Cs, &U::cmb1080p60Port1Dc},
        {&U::cb1080p30ModePort1, nullptr, &U::cmb1080p30Port1Cs, &U::cmb1080p30Port1Dc},
    }},
}};

}  // namespace

// port must be 0 or 1, because it indexes both the control table and the known records without a
// check.
void MainWindow::SendScaleParams(int port) {
    if (!Ready())
        return;
    std::array<ScaleGroup, 4> groups;
    for (size_t g = 0; g < groups.size(); ++g) {
        const ScaleGroupControls& c = kScaleControls[size_t(port)][g];
        groups[g].enabled = (ui->*c.enable)->isChecked();
        // Groups with no scale combo send index 0.
        groups[g].scaleChoice = c.scale ? (ui->*c.scale)->currentIndex() : 0;
        groups[g].colourSpaceIndex = (ui->*c.colourSpace)->currentIndex();
        groups[g].deepColourIndex = (ui->*c.deepColour)->currentIndex();
    }
    // This is a reference, so a successful write updates the stored record for this port.
    std::optional<ScaleParamBytes>& known = knownRecords.scale[size_t(port)];
    const auto record = EncodeScaleParamRecord(groups, known);
    // The result is nullopt only when some combo shows no item and no record for this port is
    // known.
    if (!record) {
        RefuseRecordWithNoItem();
        return;
    }
    const char* name = port == 0 ? "param 0" : "param 1";
    // The known record changes only when the box took the write, so later -1 fallbacks copy what
    // the box actually holds.
    if (TransferWrite(NamedRequest(0xE7, name, record->data(), record->size())))
        known = *record;
    else
        showStatusMessage(tr("Error Writing values"), 4000);
}

// Only a box whose page never came can get here: every other field with no
// item goes back as the box holds it.
void MainWindow::RefuseRecordWithNoItem() {
    showStatusMessage(tr("Error: choose an item in every list"), 4000);
}

void MainWindow::setPort0ScalePara() { SendScaleParams(0); }
void MainWindow::setPort1ScalePara() { SendScaleParams(1); }

// Gathers every OSD parameter control and sends the 28-byte record. Nothing is refused here, since
// every field comes from a spin box or a check box.
void MainWindow::setOsdParam() {
    if (!Ready())
        return;
    OsdParams p;
    p.enabled = ui->cbOsdEn->isChecked();
    p.maskEnabled = ui->cbOsdMask1->isChecked();
    p.maskRate = ui->sbOsdMask1Rate->value();
    p.colorFg = ui->sbOsdColorFg->value();
    p.colorBg = ui->sbOsdColorBg->value();
    p.colorBgRate = ui->sbOsdColorBgRate->value();
    // The order is the bit order of the capture byte: element k becomes bit k.
    const QCheckBox* const capture[] = {ui->cbOsdCapSpd,   ui->cbOsdCapVid, ui->cbOsdCapVidIf,
                                        ui->cbOsdCapHdr,   ui->cbOsdCapHdrIf, ui->cbOsdCapAud,
                                        ui->cbOsdCapHdrSource, ui->cbOsdCapVideoRXTX};
    for (size_t bit = 0; bit < p.capture.size(); ++bit)
        p.capture[bit] = capture[bit]->isChecked();
    p.fadeValue = ui->sbOsdFadeValue->value();
    p.maskGrayScale = ui->sbOsdMask1GrayScale->value();
    p.ignoreMetadata = ui->cbOsdIgnoreMetadata->isChecked();
    p.locX = ui->sbOsdLocX->value();
    p.locY = ui->sbOsdLocY->value();
    p.maskX0 = ui->sbOsdMask1X0->value();
    p.maskY0 = ui->sbOsdMask1Y0->value();
    p.maskX1 = ui->sbOsdMask1X1->value();
    p.maskY1 = ui->sbOsdMask1Y1->value();
    const auto record = EncodeOsdParamRecord(p);
    if (!TransferWrite(NamedRequest(0xEB, "osdparam ", record.data(), record.size())))
        showStatusMessage(tr("Error Writing OSD values"), 4000);
}

void MainWindow::setOsdCustomText() {
    if (!Ready())
        return;
    // CopyInputText fills a fixed buffer of kInputTextSize bytes; the QByteArray then ends at the
    // first zero byte in it.
    char text[kInputTextSize];
    CopyInputText(text, ui->txtOsdRender->toPlainText().toLatin1().constData());
    const QByteArray characters(text);
    // Length is checked before emptiness, and both checks run before any exchange, so the count
    // always fits the record's length byte.
    if (size_t(characters.size()) > kOsdTextMax) {
        showStatusMessage(tr("OSD text: too many characters, max is 40"), 2000);
        return;
    }
    if (characters.isEmpty()) {
        showStatusMessage(tr("OSD text: no text is entered"), 2000);
        return;
    }
    // The show and never-fade boxes become bits 0 and 1 of the flags byte, and X and Y go out
    // big-endian.
    const std::vector<uint8_t> record =
        EncodeOsdTextRecord(ui->cbOsdCustomText->isChecked(), ui->cbOsdCustomTextFade->isChecked(),
                            ui->sbCustomOsdLocX->value(), ui->sbCustomOsdLocY->value(), characters);
    if (!TransferWrite(NamedRequest(0xEC, "osdtext ", record.data(), record.size())))
        showStatusMessage(tr("Error Writing OSD custom text values"), 4000);
}

// Only builds the infoframe and puts its hex text in the HDR text box, with no exchange; sendHDR
// sends it later from that text.
void MainWindow::createHdrIf() {
    HdrGenerator g;
    g.eotfIndex = ui->cmbHdrEotf->currentIndex();
    g.primariesIndex = ui->cmbHdrPrim->currentIndex();
    g.maxLuminance = ui->sbMaxLum->value();
    g.minLuminance = ui->sbMinLum->value();
    g.maxCll = ui->sbMaxCLL->value();
    g.maxFall = ui->sbMaxFALL->value();
    const auto frame = CreateHdrInfoframe(g);
    // Replaces whatever text the box held.
    ui->HDRCustomText->setText(FormatHexByteList(frame.data(), frame.size()));
}
