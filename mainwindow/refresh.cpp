// The settings refresh: reads the settings block and the two OSD pages and
// sets the setting controls from them through their ordinary setters, so
// that a control whose handler listens to its change signal sends the value
// it was just given back to the box.
#include <QTimerEvent>

#include <algorithm>
#include <initializer_list>

#include "devicelink/device_requests.h"
#include "devicelink/usb_transport.h"
#include "ep_state.h"
#include "form_variant.h"
#include "mainwindow.h"
#include "page_texts.h"
#include "pcb_revision.h"
#include "settings_decoders.h"
#include "ui_ParvelinForm.h"
#include "vocabularies.h"

namespace {

// Bytes requested from the settings block. kMirroredBytes of them, from kSettingsReplyOffset on,
// are copied into the mirror.
constexpr uint8_t kSettingsReplyCount = 64;
constexpr uint8_t kOsdParamPage = 11;
// Thirty bytes cover the two leading reply bytes plus the 28-byte OSD parameter record.
constexpr uint8_t kOsdParamCount = 30;
constexpr uint8_t kOsdTextPage = 12;
// Sixty-four bytes leave room for the six header bytes of the text record plus up to 40
// characters.
constexpr uint8_t kOsdTextCount = 64;
constexpr size_t kMirroredBytes = 62;
// How long, in milliseconds, the read error stays in the status bar.
constexpr int kReadErrorMs = 1000;

// OsdParamRecord bytes 0, 1, 7 and OsdTextRecord byte 1, as reply bytes.
constexpr size_t kOsdOnAt = 2;
constexpr size_t kOsdMaskAt = 3;
constexpr size_t kOsdFadeAt = 9;
constexpr size_t kOsdTextFlagsAt = 3;

// Applies one enabled state to every widget in the list.
void SetEnabled(std::initializer_list<QWidget*> widgets, bool enabled) {
    for (QWidget* widget : widgets)
        widget->setEnabled(enabled);
}

// Checks whichever button of the pair SettingOn picks for the byte; the other button is not
// touched here.
void SetOnOff(QAbstractButton* on, QAbstractButton* off, uint8_t byte) {
    (SettingOn(byte) ? on : off)->setChecked(true);
}

// Sets the enabled state of each scaler control from the capability byte first. Then, only when
// ScalerSelection yields a choice, it checks the matching mode box and clears the other two.
void RefreshScalerGroup(Ui_MainWindow& form, uint8_t capability, uint8_t slidePosition, uint8_t customChoice) {
    const ScalerEnables enables = ScalerCapabilityEnables(capability);
    form.cbNoScale->setEnabled(enables.noScale);
    form.cbAutoScale->setEnabled(enables.autoScale);
    form.cbCustomScale->setEnabled(enables.customScale);
    SetEnabled({form.cmbPreset4k60, form.cmbPreset4k60Hdr, form.cmbPreset4k30}, enables.presets);
    SetEnabled({form.cb4k60ModePort0, form.cb4k30ModePort0, form.cb1080p60ModePort0, form.cb1080p30ModePort0,
                form.cmb4k60Port0Cs, form.cmb4k60Port0Dc, form.cmb4k30Port0Cs, form.cmb4k30Port0Dc,
                form.cmb1080p60Port0Scale, form.cmb1080p60Port0Cs, form.cmb1080p60Port0Dc, form.cmb1080p30Port0Scale,
                form.cmb1080p30Port0Cs, form.cmb1080p30Port0Dc, form.cb4k60ModePort1, form.cb4k30ModePort1,
                form.cb1080p60ModePort1, form.cb1080p30ModePort1, form.cmb4k60Port1Cs, form.cmb4k60Port1Dc,
                form.cmb4k30Port1Cs, form.cmb4k30Port1Dc, form.cmb4k60Port1Scale, form.cmb1080p60Port1Cs,
                form.cmb1080p60Port1Dc, form.cmb4k30Port1Scale, form.cmb1080p30Port1Cs, form.cmb1080p30Port1Dc},
               enables.portControls);
    form.cbAutoScaleNoUpscale->setEnabled(enables.noUpscale);

    if (const auto choice = ScalerSelection(slidePosition, customChoice)) {
        // The order must match the choice numbers: choice 0 checks no scale, 1 auto and 2 custom.
        QAbstractButton* const boxes[] = {form.cbNoScale, form.cbAutoScale, form.cbCustomScale};
        for (int i = 0; i < 3; ++i)
            boxes[i]->setChecked(i == *choice);
    }
}

void RefreshEdidGroup(Ui_MainWindow& form, uint8_t slidePosition, uint8_t mode) {
    const auto view = EdidGroupFromSwitch(slidePosition, mode);
    // Without a view, every EDID control keeps both its check state and its enabled state.
    if (!view)
        return;
    QAbstractButton* const modes[] = {form.automixEDID, form.fixedEDID, form.customEDID, form.rbCopyTopEDID,
                                      form.rbCopyBotEDID};
    // checkedMode counts from 1, so 1 checks automix and 5 checks the bottom copy.
    modes[view->checkedMode - 1]->setChecked(true);
    form.automixEDID->setEnabled(view->automix);
    form.fixedEDID->setEnabled(view->fixed);
    SetEnabled({form.customEDID, form.rbCopyTopEDID, form.rbCopyBotEDID}, view->customAndCopies);
    SetEnabled({form.cmBEdid, form.cmbEdidTop, form.lblEdid0, form.lblEdid1}, view->tables);
    form.cmbEdidAlgo->setEnabled(view->algorithm);
    SetEnabled({form.cb2cForce, form.cb51, form.cbFull, form.cbAudioNative, form.cbAudioTop, form.cbYUV, form.cbHdr,
                form.cbHlg, form.cbDv, form.cbDvRemove, form.cbDvLimit, form.cb3D, form.cbBt2020},
               view->features);
}

// Sets the individual feature boxes from the settings reply itself, never from the mirror, which
// the echoing handlers may already have changed.
void RefreshFeatureBoxes(Ui_MainWindow& form, const PageReply& settings) {
    const auto byte = [&](size_t n) { return settings[kSettingsReplyOffset + n]; };
    // If EdidAudioBox has no box for the audio byte, all five audio boxes stay as they are.
    if (const auto audio = EdidAudioBox(byte(14))) {
        QAbstractButton* const boxes[] = {form.cb2cForce, form.cb51, form.cbFull, form.cbAudioNative, form.cbAudioTop};
        boxes[*audio]->setChecked(true);
    }
    form.cb3D->setChecked(SettingOn(byte(17)));
    const uint8_t dolbyVision = byte(19);
    // Dolby Vision is a bit field: 0x05 checks the main and limit boxes and clears the remove box.
    form.cbDv->setChecked(dolbyVision & 0x01);
    form.cbDvRemove->setChecked(dolbyVision & 0x02);
    form.cbDvLimit->setChecked(dolbyVision & 0x04);
    // HLG first: the HDR box's echo then carries both of the box's own bits.
    const uint8_t hdr = byte(18);
    // Any value outside 1 to 3 clears both boxes; 3 checks both.
    const bool hdrValid = hdr >= 1 && hdr <= 3;
    form.cbHlg->setChecked(hdrValid && (hdr & 0x02));
    form.cbHdr->setChecked(hdrValid && (hdr & 0x01));
    SetOnOff(form.pPrioForce, form.bPrioNorm, byte(9));
    SetOnOff(form.enableLed, form.disableLed, byte(30));
    SetOnOff(form.enableOled, form.disableOled, byte(31));
    SetOnOff(form.cbOledReverseOn, form.cbOledReverseOff, byte(32));
    SetOnOff(form.cbOledRotateOn, form.cbOledRotateOff, byte(33));
    form.cbCec->setChecked(SettingOn(byte(36)));
    form.cbArcAllowHbr->setChecked(SettingOn(byte(43)));
    form.cbYUV->setChecked(SettingOn(byte(16)));
    form.cbBt2020->setChecked(SettingOn(byte(15)));
    SetOnOff(form.cbHtpcEnable, form.cbHtpcDisable, byte(38));
    form.cbAviDisable->setChecked(SettingOn(byte(23)));
    form.cbHdrDisable->setChecked(SettingOn(byte(21)));
    form.cbVsiDisable->setChecked(SettingOn(byte(25)));
    form.cbAviCustom->setChecked(SettingOn(byte(22)));
    form.cbHdrCustom->setChecked(SettingOn(byte(20)));
    form.cbVsiCustom->setChecked(SettingOn(byte(24)));
    form.cbAutoScaleNoUpscale->setChecked(SettingOn(byte(46)));
    SetOnOff(form.cbMuteBotAudioOn, form.cbMuteBotAudioOff, byte(50));
}

}  // namespace

// Reads all three replies before touching any control. Only when the settings and text reads both
// succeed does it copy the settings into the mirror. It then sets the labels, combos, OSD boxes
// and grouped controls, and ends with the feature boxes.
void MainWindow::RefreshSettings() {
    PageReply settings{};
    PageReply osdParam{};
    PageReply osdText{};
    const bool settingsRead = ReadDeviceValues(settings.data(), kSettingsReplyCount);
    // The page-11 result is not looked at: its area holds zeros when nothing came.
    ReadDevicePage(kOsdParamPage, osdParam.data(), kOsdParamCount);
    const bool osdTextRead = ReadDevicePage(kOsdTextPage, osdText.data(), kOsdTextCount);
    // A short or wrongly echoed block is not the box's settings: echoing its
    // zeros would overwrite them.
    if (!settingsRead || !osdTextRead) {
        // On failure neither the mirror nor any control changes, and settingsReadFromBox keeps its
        // old value.
        showStatusMessage(tr("Error: reading"), kReadErrorMs);
        return;
    }

    // The echoing handlers store into the mirror while the steps below run,
    // so every step reads the reply, never the mirror.
    std::copy_n(settings.begin() + kSettingsReplyOffset, kMirroredBytes, EpState);
    settingsReadFromBox = true;
    const auto byte = [&](size_t n) { return settings[kSettingsReplyOffset + n]; };

    ui->lblAudioVol->setText(DecibelText(byte(47)));
    ui->lblAudioBass->setText(DecibelText(byte(48)));
    ui->lblAudioTreb->setText(DecibelText(byte(49)));
    ui->lblOledFade->setText(SecondsText(byte(34)));
    // The OSD fade label comes from page 11, record byte 7, not from the settings block.
    ui->lblOsdFade->setText(SecondsText(osdParam[kOsdFadeAt]));

    // Not range-checked: a value past the items leaves no current item.
    ui->cmbInputSel->setCurrentIndex(byte(0) - 1);
    ui->cmBEdid->setCurrentIndex(byte(13) - 1);
    ui->cmbEdidTop->setCurrentIndex(byte(12));
    ui->cmbOledMenuPage->setCurrentIndex(byte(35));
    ui->cmbLa->setCurrentIndex(byte(37));
    ui->cmbEdidAlgo->setCurrentIndex(byte(11));
    ui->cmbBaudRate->setCurrentIndex(byte(42));

    // Any non-zero byte checks these boxes. The text flags byte carries show in bit 0 and never
    // fade in bit 1, so a byte with only never fade set also checks the box.
    ui->cbOsdEn->setChecked(osdParam[kOsdOnAt] != 0);
    ui->cbOsdMask1->setChecked(osdParam[kOsdMaskAt] != 0);
    ui->cbOsdCustomText->setChecked(osdText[kOsdTextFlagsAt] != 0);

    // A code PresetIndex cannot place leaves that preset combo on its current item.
    if (const auto index = PresetIndex(vocab::kPreset4k60Codes, byte(27)))
        ui->cmbPreset4k60->setCurrentIndex(*index);
    if (const auto index = PresetIndex(vocab::kPreset4k60HdrCodes, byte(28)))
        ui->cmbPreset4k60Hdr->setCurrentIndex(*index);
    if (const auto index = PresetIndex(vocab::kPreset4k30Codes, byte(26)))
        ui->cmbPreset4k30->setCurrentIndex(*index);

    // Capability comes from byte 7, slide position from byte 44 and custom choice from byte 2.
    RefreshScalerGroup(*ui, byte(7), byte(44), byte(2));
    RefreshEdidGroup(*ui, byte(3), byte(10));

    // With no result for the slide and HDCP bytes, the HDCP controls and the warning stay as they
    // were.
    if (const auto hdcp = HdcpFromSwitch(byte(6), byte(4))) {
        SetEnabled({ui->hdcp14, ui->hdcp22}, hdcp->choiceEnabled);
        SetHdcpSlideWarningVisible(*ui, hdcp->slideWarningVisible);
        (hdcp->hdcp14Checked ? ui->hdcp14 : ui->hdcp22)->setChecked(true);
    }

    if (const auto autoSwitch = AutoSwitchOn(byte(8))) {
        (*autoSwitch ? ui->autoSwEn : ui->autoSwDis)->setChecked(true);
        // Priority buttons are usable only while auto switching is on.
        SetEnabled({ui->pPrioForce, ui->bPrioNorm}, *autoSwitch);
    }

    // On revision 0 boards the audio controls are disabled, and this function never re-enables
    // them.
    if (PcbRevision == 0)
        SetEnabled({ui->sbAudioVolume, ui->sbAudioBass, ui->sbAudioTreble, ui->pbAudioVolume}, false);

    // Runs last, after the grouped steps have set which of these boxes are enabled.
    RefreshFeatureBoxes(*ui, settings);
}

// Sends the first 40 bytes of the mirror; the block write reports its own failure.
void MainWindow::SetEPState() {
    WriteDeviceBlock(EpState);
}

// A tick during an exchange (delivered by the loop of one of its boxes) is lost.
void MainWindow::timerEvent(QTimerEvent*) {
    // Skipping while a transfer runs keeps a refresh from starting a second exchange inside the
    // current one.
    if (UsbTransferActive)
        return;
    // Settings come first, then status, on every tick that gets through.
    RefreshSettings();
    RefreshStatus();
}
