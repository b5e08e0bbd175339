// The projector macros record and the raw RS232 test sender.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTextEdit>

#include "devicelink/device_requests.h"
#include "hex_byte_list.h"
#include "mainwindow.h"
#include "record_encoders.h"
#include "ui_ParvelinForm.h"

namespace {

// No lower bound on the count: the zero that ends the text takes the place
// of the carriage return, and texts too short to parse are refused.
constexpr HexTextLimits kRs232Limits = {0, 48, 16, '\0'};


}  // namespace

void MainWindow::setMacro() {
    // Nothing is written unless DeviceReady is 1.
    if (DeviceReady != 1)
        return;
    MacroSettings m;
    m.enabled = ui->cbJvcMacroEn->isChecked();
    m.sendOnEverySync = ui->cbJvcMacroRefresh->isChecked();
    m.hdr10Mode = ui->cmbMacroHdr10Mode->currentIndex();
    const QCheckBox* const ruleEnabled[] = {ui->cbMacro0En, ui->cbMacro1En, ui->cbMacro2En, ui->cbMacro3En,
                                            ui->cbMacro4En, ui->cbMacro5En, ui->cbMacro6En};
    // Each loop takes its bound from the MacroSettings array, so every widget list here must hold
    // at least that many entries.
    for (size_t rule = 0; rule < m.ruleEnabled.size(); ++rule)
        m.ruleEnabled[rule] = ruleEnabled[rule]->isChecked();
    const QComboBox* const metric[] = {ui->cmbMacro0A, ui->cmbMacro1A, ui->cmbMacro2A,
                                       ui->cmbMacro3A, ui->cmbMacro4A, ui->cmbMacro5A};
    const QDoubleSpinBox* const threshold[] = {ui->sbMacro0B, ui->sbMacro1B, ui->sbMacro2B,
                                               ui->sbMacro3B, ui->sbMacro4B, ui->sbMacro5B};
    const QComboBox* const pictureMode[] = {ui->cmbMacro0C, ui->cmbMacro1C, ui->cmbMacro2C, ui->cmbMacro3C,
                                            ui->cmbMacro4C, ui->cmbMacro5C, ui->cmbMacro6C};
    for (size_t row = 0; row < m.metric.size(); ++row) {
        m.metric[row] = metric[row]->currentIndex();
        // The threshold goes through MacroThresholdSent with the row's metric, since the spin box
        // scale changes with it (four decimals for the minimum-brightness metric).
        m.threshold[row] = MacroThresholdSent(m.metric[row], threshold[row]->value());
    }
    for (size_t row = 0; row < m.pictureMode.size(); ++row)
        m.pictureMode[row] = pictureMode[row]->currentIndex();
    m.syncDelay = ui->sbJvcDelay->value();
    const QComboBox* const content[] = {ui->cmbJvcPm0, ui->cmbJvcPm1, ui->cmbJvcPm2, ui->cmbJvcPm3,
                                        ui->cmbJvcPm4, ui->cmbJvcPm5, ui->cmbJvcPm6, ui->cmbJvcPm7,
                                        ui->cmbJvcPm8, ui->cmbJvcPm9};
    for (size_t k = 0; k < m.contentPictureMode.size(); ++k)
        m.contentPictureMode[k] = content[k]->currentIndex();

    // Encoding starts from the last record written, which supplies fields whose combo box shows no
    // item; a refused encode sends nothing.
    const auto record = EncodeMacroRecord(m, knownRecords.macro);
    if (!record) {
        RefuseRecordWithNoItem();
        return;
    }
    // Sent as 10, 6 + record size, EF, the six characters of "macro " and the record; the stored
    // record changes only after the write succeeds, so a failed write leaves the previous one as
    // the base.
    if (TransferWrite(NamedRequest(0xEF, "macro ", record->data(), record->size()))) {
        knownRecords.macro = *record;
        showStatusMessage(tr("Macro values written"), 4000);
    } else {
        showStatusMessage(tr("Error Writing values"), 4000);
    }
}

void MainWindow::setJvcRs232() {
    // The end marker is the text's own zero, so at most 47 characters pass, which is 16 pairs with
    // 15 colons; a longer list is refused with the given message.
    const auto bytes = SenderBytes(ui->txtRs232->toPlainText(), kRs232Limits, "Error: max 16 values");
    if (!bytes)
        return;
    if (TransferWrite(Rs232Request(*bytes)))
        showStatusMessage(tr("RS232 values written"), 2000);
    else
        showStatusMessage(tr("Error Writing RS232"), 4000);
}
