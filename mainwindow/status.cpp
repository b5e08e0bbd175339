// The status readout: sixteen status pages shown in the status box, the
// infoframe pages and the Dolby Vision page. It sends nothing and sets only
// widgets no handler listens to.
#include <QLabel>
#include <QTextEdit>

#include <array>

#include "mainwindow.h"
#include "page_reads.h"
#include "page_texts.h"
#include "status_decoders.h"
#include "ui_ParvelinForm.h"

namespace {

enum StatusPage { kRx0, kRx1, kTx0, kTx1, kSink0, kSink1, kAudio0, kAudio1, kSpd, kHdr, kHvs, kVsi, kHfv,
                  kAvi, kAudioIf, kDolbyVision, kStatusPageCount };

// In the order the box is asked; the Dolby Vision page goes last and gates
// the whole readout.
constexpr std::array<PageRead, kStatusPageCount> kStatusReads = {{
    {1, 60}, {2, 60}, {5, 60}, {6, 60}, {7, 60}, {8, 60}, {3, 33}, {4, 33}, {17, 33}, {20, 33},
    {21, 33}, {22, 33}, {23, 33}, {18, 19}, {19, 33}, {13, 28},
}};

constexpr size_t kSinkTextStart = 10;

struct Dump {
    StatusPage page;
    uint8_t type;
    uint8_t version;
    QTextEdit* Ui_MainWindow::*box;
};

constexpr std::array<Dump, 6> kDumps = {{
    {kAvi, 0x82, 2, &Ui_MainWindow::txtAviIf},
    {kAudioIf, 0x84, 1, &Ui_MainWindow::AUDtext},
    {kHvs, 0x81, 1, &Ui_MainWindow::txtHvsIf},
    {kVsi, 0x81, 1, &Ui_MainWindow::txtVsiIf},
    {kHfv, 0x81, 1, &Ui_MainWindow::txtHfvIf},
    {kSpd, 0x83, 1, &Ui_MainWindow::txtSpdIf},
}};

void ShowDolbyVision(Ui_MainWindow& form, const PageReply& page13) {
    const DolbyVisionView view = DecodeDolbyVision(page13);
    if (view.dump)
        form.txtDvBlock->setPlainText(*view.dump);
    if (!view.labels)
        return;
    const DolbyVisionLabels& l = *view.labels;
    form.lblDvVersion->setText(l.version);
    form.lblDvCaps2160->setText(l.caps2160);
    form.lblDvCaps422->setText(l.caps422);
    form.lblDvCapsDim->setText(l.capsDim);
    form.lblDvGreen->setText(l.green);
    form.lblDvBlue->setText(l.blue);
    form.lblDvRed->setText(l.red);
    form.lblDvWhite->setText(l.white);
    form.lblDvMaxLum->setText(l.maxLum);
    form.lblDvMinLum->setText(l.minLum);
}

void ShowHdrMastering(Ui_MainWindow& form, const PageReply& page20) {
    const HdrMasteringView view = DecodeHdrMastering(page20).value_or(HdrMasteringView{});
    form.txtHdrIf->setPlainText(view.dump);
    form.lblHdrEotf->setText(view.eotf);
    form.lblWhitePoint->setText(view.whitePoint);
    form.lblMaxLum->setText(view.maxLum);
    form.lblMinLum->setText(view.minLum);
    form.lblMaxCll->setText(view.maxCll);
    form.lblMaxFall->setText(view.maxFall);
    form.lblPrimary0->setText(view.primary0);
    form.lblPrimary1->setText(view.primary1);
    form.lblPrimary2->setText(view.primary2);
    form.lblHdrMasterTarget->setText(view.masterTarget);
    form.lblHdrWpTarget->setText(view.whitePointTarget);
}

}  // namespace

void MainWindow::RefreshStatus() {
    std::array<PageReply, kStatusPageCount> pages{};
    const bool dolbyVisionRead = ReadPages(*this, kStatusReads, pages).back();
    // Only the last read is tested; any other failed page shows what its
    // area holds, zeros when nothing came.
    if (!dolbyVisionRead)
        return;

    if (const auto inputs = InputStatusTexts(ui->cmbInputSel->currentIndex(), pages[kRx0], pages[kRx1],
                                             pages[kAudio0], pages[kAudio1])) {
        ui->lblRx0Info->setText(inputs->rx0);
        ui->lblRx1Info->setText(inputs->rx1);
        ui->lblAudInfo->setText(inputs->audio0);
        ui->lblAudInfo1->setText(inputs->audio1);
    }
    ui->lblTx0Info->setText(TxLabel(0, StatusText(pages[kTx0])));
    ui->lblTx1Info->setText(TxLabel(1, StatusText(pages[kTx1])));
    ui->lblTx0Sink->setText(ReplyText(pages[kSink0], kSinkTextStart));
    ui->lblTx1Sink->setText(ReplyText(pages[kSink1], kSinkTextStart));
    ui->lblSpdIf->setText(SourceInfoText(pages[kSpd]));

    for (const Dump& dump : kDumps) {
        QTextEdit* const box = (*ui).*dump.box;
        if (const auto text = InfoframeDump(pages[dump.page], dump.type, dump.version))
            box->setPlainText(*text);
        else
            box->clear();
    }
    ShowDolbyVision(*ui, pages[kDolbyVision]);
    ShowHdrMastering(*ui, pages[kHdr]);
}

// Texts from the box are data: a label never takes markup from them.
void MainWindow::ShowBoxTextsAsPlainText() {
    for (QLabel* label : {ui->lblFwVer, ui->lblRx0Info, ui->lblRx1Info, ui->lblAudInfo, ui->lblAudInfo1,
                          ui->lblTx0Info, ui->lblTx1Info, ui->lblTx0Sink, ui->lblTx1Sink, ui->lblSpdIf})
        label->setTextFormat(Qt::PlainText);
}
