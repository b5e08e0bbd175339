// The single-setting handlers: each reads its own controls, encodes one value
// and writes it under its setting id. Write results are not looked at: the
// write reports its own failure, and the next refresh corrects the mirror.
#include <optional>

#include "devicelink/device_requests.h"
#include "ep_state.h"
#include "mainwindow.h"
#include "setting_values.h"
#include "ui_ParvelinForm.h"
#include "vocabularies.h"

namespace {

// The handlers with a test of their own stay silent until start-up is done,
// and then also keep their mirror byte untouched.
bool Ready() {
    return DeviceReady == 1;
}

uint8_t Checked(const QAbstractButton* button) {
    return button->isChecked() ? 1 : 0;
}

// Keeps the copy whether or not the write succeeded.
void WriteSetting(MainWindow& window, uint8_t settingId, uint8_t value) {
    window.WriteDeviceValue(settingId, value);
    const int at = StoredEpStateByte(settingId);
    if (at >= 0)
        EpState[at] = value;
}

// Nothing goes out for an empty choice (a combo box with no current item,
// an index beyond a preset table, a group with nothing checked).
void WriteSetting(MainWindow& window, uint8_t settingId, std::optional<uint8_t> value) {
    if (value)
        WriteSetting(window, settingId, *value);
}

}  // namespace

void MainWindow::SetActivePort() {
    if (!Ready())
        return;
    WriteSetting(*this, SettingActiveInput, ComboIndexValue(ui->cmbInputSel->currentIndex(), 1));
}

void MainWindow::SetAutoSwitch() {
    WriteSetting(*this, SettingAutoSwitch, Checked(ui->autoSwEn));
}

void MainWindow::setSwPriority() {
    WriteSetting(*this, SettingSwitchPriorityForced, Checked(ui->pPrioForce));
}

void MainWindow::setAutoScale() {
    const std::optional<uint8_t> mode = FirstCheckedCode({{ui->cbAutoScale->isChecked(), 1},
                                                          {ui->cbCustomScale->isChecked(), 2}});
    WriteSetting(*this, SettingScalingMode, mode.value_or(0));
}

void MainWindow::SetEDID_Mode() {
    WriteSetting(*this, SettingEdidMode,
                 FirstCheckedCode({{ui->automixEDID->isChecked(), 1},
                                   {ui->rbCopyTopEDID->isChecked(), 4},
                                   {ui->rbCopyBotEDID->isChecked(), 5},
                                   {ui->fixedEDID->isChecked(), 2},
                                   {ui->customEDID->isChecked(), 3}}));
    showStatusMessage(tr("EDID Writing Busy"), 2000);
}

void MainWindow::SetHDCP_Version() {
    WriteSetting(*this, SettingHdcpVersion,
                 FirstCheckedCode({{ui->hdcp14->isChecked(), 2}, {ui->hdcp22->isChecked(), 3}}));
}

void MainWindow::setEdidAlgo() {
    if (!Ready())
        return;
    WriteSetting(*this, SettingEdidAlgorithm, ComboIndexValue(ui->cmbEdidAlgo->currentIndex()));
}

// Both tables go out on a change of either box; each only while its own box
// has a current item.
void MainWindow::changeCustomEdid() {
    if (!Ready())
        return;
    WriteSetting(*this, SettingCustomEdidBot, ComboIndexValue(ui->cmBEdid->currentIndex(), 1));
    WriteSetting(*this, SettingCustomEdidTop, ComboIndexValue(ui->cmbEdidTop->currentIndex()));
}

// The only handler that writes only on a change: a click on the box already
// checked, or on the box the refresh has just shown, sends nothing.
void MainWindow::setAudioFlags() {
    if (!Ready())
        return;
    const uint8_t code = FirstCheckedCode({{ui->cb2cForce->isChecked(), 1},
                                           {ui->cb51->isChecked(), 2},
                                           {ui->cbFull->isChecked(), 3},
                                           {ui->cbAudioNative->isChecked(), 4},
                                           {ui->cbAudioTop->isChecked(), 5}})
                             .value_or(0);
    if (code == EpState[StoredEpStateByte(SettingEdidAudio)])
        return;
    WriteSetting(*this, SettingEdidAudio, code);
}

void MainWindow::setBt2020() {
    WriteSetting(*this, SettingBt2020, Checked(ui->cbBt2020));
}

void MainWindow::setYUV() {
    WriteSetting(*this, SettingNoYcbcr, Checked(ui->cbYUV));
}

void MainWindow::set3D() {
    WriteSetting(*this, SettingNo3d, Checked(ui->cb3D));
}

void MainWindow::forceHdr() {
    WriteSetting(*this, SettingEdidHdr, BitField({ui->cbHdr->isChecked(), ui->cbHlg->isChecked()}));
}

void MainWindow::setDolbyVision() {
    WriteSetting(*this, SettingDolbyVision,
                 BitField({ui->cbDv->isChecked(), ui->cbDvRemove->isChecked(), ui->cbDvLimit->isChecked()}));
}

void MainWindow::setHdrCustom() {
    WriteSetting(*this, SettingHdrCustom, Checked(ui->cbHdrCustom));
}

void MainWindow::setHdrDisable() {
    if (!Ready())
        return;
    WriteSetting(*this, SettingHdrDisable, Checked(ui->cbHdrDisable));
}

void MainWindow::setAviCustom() {
    WriteSetting(*this, SettingAviCustom, Checked(ui->cbAviCustom));
}

void MainWindow::setAviDisable() {
    if (!Ready())
        return;
    WriteSetting(*this, SettingAviDisable, Checked(ui->cbAviDisable));
}

void MainWindow::setVsiCustom() {
    WriteSetting(*this, SettingVsiCustom, Checked(ui->cbVsiCustom));
}

void MainWindow::setVsiDisable() {
    if (!Ready())
        return;
    WriteSetting(*this, SettingVsiDisable, Checked(ui->cbVsiDisable));
}

void MainWindow::setPreset4k30Mode() {
    if (!Ready())
        return;
    WriteSetting(*this, SettingPreset4k30, PresetCode(vocab::kPreset4k30Codes, ui->cmbPreset4k30->currentIndex()));
}

void MainWindow::setPreset4k60Mode() {
    if (!Ready())
        return;
    WriteSetting(*this, SettingPreset4k60, PresetCode(vocab::kPreset4k60Codes, ui->cmbPreset4k60->currentIndex()));
}

void MainWindow::setPreset4k60HdrMode() {
    if (!Ready())
        return;
    WriteSetting(*this, SettingPreset4k60Hdr,
                 PresetCode(vocab::kPreset4k60HdrCodes, ui->cmbPreset4k60Hdr->currentIndex()));
}

void MainWindow::setLogoLed() {
    WriteSetting(*this, SettingLogoLed, Checked(ui->enableLed));
}

void MainWindow::setOled() {
    WriteSetting(*this, SettingOled, Checked(ui->enableOled));
}

void MainWindow::setOledReverse() {
    WriteSetting(*this, SettingOledReverse, Checked(ui->cbOledReverseOn));
}

void MainWindow::setOledRotate() {
    WriteSetting(*this, SettingOledRotate, Checked(ui->cbOledRotateOn));
}

void MainWindow::setOledFade() {
    if (!Ready())
        return;
    WriteSetting(*this, SettingOledFade, static_cast<uint8_t>(ui->sbOledFadeValue->value()));
}

void MainWindow::setOledMenuPage() {
    if (!Ready())
        return;
    WriteSetting(*this, SettingOledMenuPage, ComboIndexValue(ui->cmbOledMenuPage->currentIndex()));
}

void MainWindow::setCEC() {
    WriteSetting(*this, SettingCec, Checked(ui->cbCec));
}

void MainWindow::setCecLa() {
    if (!Ready())
        return;
    WriteSetting(*this, SettingCecLogicalAddress, ComboIndexValue(ui->cmbLa->currentIndex()));
}

void MainWindow::setHtpcMode() {
    WriteSetting(*this, SettingHtpcMode, Checked(ui->cbHtpcEnable));
}

void MainWindow::setHotPlug() {
    WriteSetting(*this, SettingHotPlug, uint8_t{1});
}

void MainWindow::factoryReset() {
    if (ui->leReset->text() != QLatin1String("RESET")) {
        showStatusMessage(tr("Type RESET into the text box and click OK"), 2000);
        return;
    }
    const uint8_t code = FactoryResetCode(ui->cbClearSettings->isChecked(), ui->cbClearEdid->isChecked());
    if (code == 0)
        showStatusMessage(tr("Choose the reset from the checkboxes"), 2000);
    else
        WriteSetting(*this, SettingFactoryReset, code);
    ui->leReset->clear();
    ui->cbClearSettings->setChecked(false);
    ui->cbClearEdid->setChecked(false);
}

void MainWindow::setBaudRate() {
    if (!Ready())
        return;
    WriteSetting(*this, SettingBaudRate, ComboIndexValue(ui->cmbBaudRate->currentIndex()));
}

void MainWindow::setArcHbr() {
    WriteSetting(*this, SettingArcHbr, Checked(ui->cbArcAllowHbr));
}

void MainWindow::setAutoScaleNoUpscale() {
    WriteSetting(*this, SettingAutoScaleNoUpscale, Checked(ui->cbAutoScaleNoUpscale));
}

// Three writes whatever each one's result; each failure shows its own message.
void MainWindow::setAudioVolBassTreb() {
    if (!Ready())
        return;
    WriteSetting(*this, SettingAudioVolume, SignedDecibelByte(ui->sbAudioVolume->value()));
    WriteSetting(*this, SettingAudioBass, SignedDecibelByte(ui->sbAudioBass->value()));
    WriteSetting(*this, SettingAudioTreble, SignedDecibelByte(ui->sbAudioTreble->value()));
}

void MainWindow::setMuteAudioBot() {
    WriteSetting(*this, SettingMuteAudioBot, Checked(ui->cbMuteBotAudioOn));
}
