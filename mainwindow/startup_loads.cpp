/*
 * Fills the window's combo boxes from the vocab tables and copies decoded start-up pages into the
 * controls: OSD parameters, macro rules, each port's scaler groups and the OSD text. Each loader
 * decodes its page through the record decoders and then sets widgets. Connected slots run as each
 * value lands, so the order of the sets matters wherever one control shapes another.
 */
#include "startup_loads.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <QTextEdit>

#include "gui_version.h"
#include "mainwindow/record_decoders.h"
#include "mainwindow/vocabularies.h"
#include "ui_ParvelinForm.h"

namespace {

// Fills the table entries in [from, to). An entry whose name finds no child is skipped and the
// rest still fill. Items are appended to what the box already holds, and a negative
// selectAfterFill keeps the box's current selection.
void FillRange(QWidget& window, int from, int to) {
    for (int i = from; i < to; ++i) {
        const vocab::ComboFill& fill = vocab::kComboFills[size_t(i)];
        QComboBox* box = window.findChild<QComboBox*>(QLatin1String(fill.box));
        if (!box)
            continue;
        for (const QString& item : *fill.items)
            box->addItem(item);
        if (fill.selectAfterFill >= 0)
            box->setCurrentIndex(fill.selectAfterFill);
    }
}

// One scaler group's widgets on one port. Every group has enable, colourSpace and deepColour;
// scale is set only where it is non-null.
struct ScaleGroupControls {
    QCheckBox* enable;
    QComboBox* scale;  // null where the group has none
    QComboBox* colourSpace;
    QComboBox* deepColour;
};

}  // namespace

// The three FillRange calls cover entries 0 up to kComboBoxCount with no gap or overlap, so each
// entry fills once. The firmware label is cleared first, so it shows nothing when no firmware page
// came.
void FillComboBoxes(QWidget& window, Ui_MainWindow& ui, const PageReply* firmwarePage) {
    FillRange(window, 0, vocab::kFillsBeforeVersionLabels);
    ui.lblFwVer->clear();
    if (firmwarePage)
        ui.lblFwVer->setText(FirmwareText(*firmwarePage));
    ui.lblGuiVer->setText(QString::fromLatin1(GuiVersionText));
    FillRange(window, vocab::kFillsBeforeVersionLabels, vocab::kFillsBeforeInitialTexts);
    ui.CECtext->setPlainText(QStringLiteral("ef:36"));
    ui.txtRs232->setPlainText(QStringLiteral("21:89:01:50:4d:50:4d:30:43:0a"));
    FillRange(window, vocab::kFillsBeforeInitialTexts, vocab::kComboBoxCount);
}

void LoadOsdParamControls(Ui_MainWindow& ui, const PageReply& page) {
    const OsdParams p = DecodeOsdParamRecord(page);
    ui.cbOsdEn->setChecked(p.enabled);
    ui.cbOsdMask1->setChecked(p.maskEnabled);
    ui.sbOsdMask1Rate->setValue(p.maskRate);
    ui.sbOsdColorFg->setValue(p.colorFg);
    ui.sbOsdColorBg->setValue(p.colorBg);
    ui.sbOsdColorBgRate->setValue(p.colorBgRate);
    // The eight boxes take p.capture's entries in bit order.
    QCheckBox* const capture[] = {ui.cbOsdCapSpd,   ui.cbOsdCapVid, ui.cbOsdCapVidIf,     ui.cbOsdCapHdr,
                                  ui.cbOsdCapHdrIf, ui.cbOsdCapAud, ui.cbOsdCapHdrSource, ui.cbOsdCapVideoRXTX};
    for (size_t bit = 0; bit < p.capture.size(); ++bit)
        capture[bit]->setChecked(p.capture[bit]);
    ui.sbOsdFadeValue->setValue(p.fadeValue);
    ui.sbOsdMask1GrayScale->setValue(p.maskGrayScale);
    ui.cbOsdIgnoreMetadata->setChecked(p.ignoreMetadata);
    ui.sbOsdLocX->setValue(p.locX);
    ui.sbOsdLocY->setValue(p.locY);
    ui.sbOsdMask1X0->setValue(p.maskX0);
    ui.sbOsdMask1Y0->setValue(p.maskY0);
    ui.sbOsdMask1X1->setValue(p.maskX1);
    ui.sbOsdMask1Y1->setValue(p.maskY1);
}

void LoadMacroControls(Ui_MainWindow& ui, const PageReply& page) {
    const MacroSettings m = DecodeMacroRecord(page);
    ui.cbJvcMacroEn->setChecked(m.enabled);
    ui.cbJvcMacroRefresh->setChecked(m.sendOnEverySync);
    ui.cmbMacroHdr10Mode->setCurrentIndex(m.hdr10Mode);
    QCheckBox* const ruleEnabled[] = {ui.cbMacro0En, ui.cbMacro1En, ui.cbMacro2En, ui.cbMacro3En,
                                      ui.cbMacro4En, ui.cbMacro5En, ui.cbMacro6En};
    for (size_t rule = 0; rule < m.ruleEnabled.size(); ++rule)
        ruleEnabled[rule]->setChecked(m.ruleEnabled[rule]);

    // There are six metric and threshold rows but seven picture-mode rows. Each loop runs over its
    // decoded array's own size and indexes these arrays by row.
    QComboBox* const metric[] = {ui.cmbMacro0A, ui.cmbMacro1A, ui.cmbMacro2A,
                                 ui.cmbMacro3A, ui.cmbMacro4A, ui.cmbMacro5A};
    QDoubleSpinBox* const threshold[] = {ui.sbMacro0B, ui.sbMacro1B, ui.sbMacro2B,
                                         ui.sbMacro3B, ui.sbMacro4B, ui.sbMacro5B};
    QComboBox* const pictureMode[] = {ui.cmbMacro0C, ui.cmbMacro1C, ui.cmbMacro2C, ui.cmbMacro3C,
                                      ui.cmbMacro4C, ui.cmbMacro5C, ui.cmbMacro6C};
    // All metrics first: their slots give each threshold box its decimals
    // and range before the value arrives.
    for (size_t row = 0; row < m.metric.size(); ++row)
        metric[row]->setCurrentIndex(m.metric[row]);
    // The metric is read back with currentIndex, so a decoded index the box lacks reaches
    // MacroThresholdShown as -1.
    for (size_t row = 0; row < m.threshold.size(); ++row)
        threshold[row]->setValue(MacroThresholdShown(metric[row]->currentIndex(), m.threshold[row]));
    for (size_t row = 0; row < m.pictureMode.size(); ++row)
        pictureMode[row]->setCurrentIndex(m.pictureMode[row]);
    ui.sbJvcDelay->setValue(m.syncDelay);

    QComboBox* const content[] = {ui.cmbJvcPm0, ui.cmbJvcPm1, ui.cmbJvcPm2, ui.cmbJvcPm3, ui.cmbJvcPm4,
                                  ui.cmbJvcPm5, ui.cmbJvcPm6, ui.cmbJvcPm7, ui.cmbJvcPm8, ui.cmbJvcPm9};
    for (size_t k = 0; k < m.contentPictureMode.size(); ++k)
        content[k]->setCurrentIndex(m.contentPictureMode[k]);
}

// Chooses port 0's table for port 0 and port 1's for any other value. It writes the four decoded
// groups in the order 4k60, 4k30, 1080p60, 1080p30. Port 0 has scale boxes only for the 1080p
// groups and port 1 only for the 4k groups.
void LoadScalerControls(Ui_MainWindow& ui, int port, const PageReply& page) {
    const std::array<ScaleGroupControls, 4> port0 = {{
        {ui.cb4k60ModePort0, nullptr, ui.cmb4k60Port0Cs, ui.cmb4k60Port0Dc},
        {ui.cb4k30ModePort0, nullptr, ui.cmb4k30Port0Cs, ui.cmb4k30Port0Dc},
        {ui.cb1080p60ModePort0, ui.cmb1080p60Port0Scale, ui.cmb1080p60Port0Cs, ui.cmb1080p60Port0Dc},
        {ui.cb1080p30ModePort0, ui.cmb1080p30Port0Scale, ui.cmb1080p30Port0Cs, ui.cmb1080p30Port0Dc},
    }};
    const std::array<ScaleGroupControls, 4> port1 = {{
        {ui.cb4k60ModePort1, ui.cmb4k60Port1Scale, ui.cmb4k60Port1Cs, ui.cmb4k60Port1Dc},
        {ui.cb4k30ModePort1, ui.cmb4k30Port1Scale, ui.cmb4k30Port1Cs, ui.cmb4k30Port1Dc},
        {ui.cb1080p60ModePort1, nullptr, ui.cmb1080p60Port1Cs, ui.cmb1080p60Port1Dc},
        {ui.cb1080p30ModePort1, nullptr, ui.cmb1080p30Port1Cs, ui.cmb1080p30Port1Dc},
    }};
    const auto& controls = port == 0 ? port0 : port1;
    const std::array<ScaleGroup, 4> groups = DecodeScaleParamRecord(page);
    for (size_t g = 0; g < groups.size(); ++g) {
        controls[g].enable->setChecked(groups[g].enabled);
        if (controls[g].scale)
            controls[g].scale->setCurrentIndex(groups[g].scaleChoice);
        // An index the box lacks (a 4:2:0 code in a seven-item box) shows no item.
        controls[g].colourSpace->setCurrentIndex(groups[g].colourSpaceIndex);
        controls[g].deepColour->setCurrentIndex(groups[g].deepColourIndex);
    }
}

void LoadOsdTextControls(Ui_MainWindow& ui, const PageReply& page) {
    const OsdText t = DecodeOsdTextRecord(page);
    ui.cbOsdCustomText->setChecked(t.show);
    // Plain text: the box's bytes are never taken as markup.
    ui.txtOsdRender->setPlainText(t.text);
}
