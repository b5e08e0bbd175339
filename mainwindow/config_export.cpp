// Export of the box's status and settings to a configuration file.
#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTextEdit>

#include <array>

#include "config_clock.h"
#include "config_file.h"
#include "config_keys.h"
#include "edid_text_buffer.h"
#include "ep_state.h"
#include "file_access.h"
#include "gui_version.h"
#include "mainwindow.h"
#include "page_reads.h"
#include "page_texts.h"
#include "pcb_revision.h"
#include "prompt.h"
#include "ui_ParvelinForm.h"
#include "vocabularies.h"

namespace {

// Each enumerator indexes both kExportReads and the Pages array, and kExportPageCount sizes them;
// a page added here needs its read at the same position in kExportReads.
enum ExportPage { kFirmware, kRx0, kRx1, kTx0, kTx1, kSink0, kSink1, kAud0, kAud1, kSpd, kHdr, kHvs, kVsi,
                  kHfv, kAvi, kAudio, kExportPageCount };

// In the order the box is asked.
constexpr std::array<PageRead, kExportPageCount> kExportReads = {{
    {0, 27}, {1, 60}, {2, 60}, {5, 60}, {6, 60}, {7, 60}, {8, 60}, {3, 33},
    {4, 33}, {17, 33}, {20, 33}, {21, 33}, {22, 33}, {23, 33}, {18, 19}, {19, 33},
}};

struct Dump {
    const char* name;
    ExportPage page;
    uint8_t type;
    uint8_t version;
    // Each limit is two less than its page's second number in kExportReads: 33 gives 31, and the
    // AVI page's 19 gives 17.
    size_t limit;  // what the page read asked for, from reply byte 2
};

constexpr std::array<Dump, 7> kDumps = {{
    {"AVI", kAvi, 0x82, 2, 17},
    {"AUDIO", kAudio, 0x84, 1, 31},
    {"HVS", kHvs, 0x81, 1, 31},
    {"VSI", kVsi, 0x81, 1, 31},
    {"HFV", kHfv, 0x81, 1, 31},
    {"SPD", kSpd, 0x83, 1, 31},
    {"HDR", kHdr, 0x87, 1, 31},
}};

constexpr int kPollIntervalMs = 2000;
const QByteArray kRule(64, '#');

using Pages = std::array<PageReply, kExportPageCount>;

// A text field of a page as one line's data.
QByteArray Field(const PageReply& reply, size_t offset, size_t maxChars) {
    return ReplyText(reply, offset, maxChars).toLatin1();
}
// Offset plus length matches the page's second number in kExportReads: 6 + 54 = 60 here, 2 + 31 =
// 33 for audio, 10 + 50 = 60 for sinks, and 2 + 25 = 27 for the firmware line.
QByteArray StatusField(const PageReply& reply) { return Field(reply, 6, 54); }
QByteArray AudioField(const PageReply& reply) { return Field(reply, 2, 31); }
QByteArray SinkField(const PageReply& reply) { return Field(reply, 10, 50); }

class Lines {
public:
    explicit Lines(files::WholeSave& file) : file_(file) {}

    void line(const QByteArray& text) {
        file_.write(text);
        file_.write("\n", 1);
    }
    // Key, one space, value: SplitSettingsLine reads such a line back as its first two
    // blank-separated tokens, so a value with a blank in it would lose its tail on import.
    void setting(const QByteArray& key, const QByteArray& value) { line(key + ' ' + value); }
    // No line for a value without a word.
    void setting(const QByteArray& key, const char* word) {
        // WordOfCode gives null for a code missing from its table; an EpState[42] of 4, for
        // example, has no kBaudRateWords entry, so no BaudRate line is written.
        if (word)
            setting(key, QByteArray(word));
    }

private:
    files::WholeSave& file_;
};

// findChild gives null when no child matches; callers use the result at once, so each table name
// must name such a child of the window.
template <typename T>
T* Control(QWidget* window, const char* name) {
    return window->findChild<T*>(QLatin1String(name));
}

// Writes, in this order, the firmware line, receiver and audio lines by input index, TX and sink
// lines, source info and the infoframe lines.
void WriteStatusLines(Lines& out, const Pages& pages, int input) {
    out.line(Field(pages[kFirmware], 2, 25) + ", " + GuiVersionText + ", PCB " +
             QByteArray::number(PcbRevision + 1));
    const QByteArray rx0 = StatusField(pages[kRx0]);
    const QByteArray rx1 = StatusField(pages[kRx1]);
    const QByteArray aud0 = AudioField(pages[kAud0]);
    const QByteArray aud1 = AudioField(pages[kAud1]);
    switch (input) {
    // Indexes 0 and 1 write only the first RX and audio pages' texts, labelled with the selected
    // index.
    case 0:
    case 1:
        out.line("RX" + QByteArray::number(input) + ": " + rx0);
        out.line("AUD" + QByteArray::number(input) + ": " + aud0);
        break;
    // Indexes 2 and 3 are thru and swap in kInputPortWords; both write all four lines, RX1 first.
    case 2:
    case 3: {
        // The swap shows each input's texts under the other input's name.
        const bool swap = input == 3;
        out.line("RX1: " + (swap ? rx0 : rx1));
        out.line("RX0: " + (swap ? rx1 : rx0));
        out.line("RX1-AUD: " + (swap ? aud0 : aud1));
        out.line("RX0-AUD: " + (swap ? aud1 : aud0));
        break;
    }
    default:
        break;
    }
    out.line("TX0: " + StatusField(pages[kTx0]));
    out.line("TX1: " + StatusField(pages[kTx1]));
    out.line(SinkField(pages[kSink0]));
    out.line(SinkField(pages[kSink1]));
    // Vendor and product sit back to back in the SPD page, 8 characters from byte 6 and 16 from
    // byte 14; only both empty gives No Info.
    const QByteArray vendor = Field(pages[kSpd], 6, 8);
    const QByteArray product = Field(pages[kSpd], 14, 16);
    if (vendor.isEmpty() && product.isEmpty())
        out.line("Source Info: No Info");
    else
        out.line("Source Info: " + vendor + ' ' + product);
    for (const Dump& dump : kDumps) {
        if (const auto text = InfoframeText(pages[dump.page], dump.type, dump.version, dump.limit))
            out.line(QByteArray(dump.name) + ": " + text->toLatin1());
    }
}

void WriteMirroredFlag(Lines& out, const char* key) {
    const config::MirroredFlag& flag = config::MirroredFlagOf(key);
    out.setting(key, EpState[flag.epByte] ? flag.onWord : flag.offWord);
}

void WriteMirroredCode(Lines& out, const char* key) {
    const config::MirroredCode& code = config::MirroredCodeOf(key);
    out.setting(key, config::WordOfCode(*code.words, EpState[code.epByte]));
}

// Line order here is the settings section's order in the file; each value comes either from an
// EpState byte or from a widget's current state.
void WriteSettingsLines(Lines& out, QWidget* window, Ui_MainWindow& ui) {
    const auto checked = [](const QAbstractButton* box) { return config::OnOff(box->isChecked()); };
    const auto index = [](const QComboBox* box) { return config::Decimal(box->currentIndex()); };

    out.setting("InputPort", config::WordOfCode(config::kInputPortWords, ui.cmbInputSel->currentIndex()));
    WriteMirroredFlag(out, "AutoSw");
    WriteMirroredFlag(out, "AutoSwPrio");
    out.setting("BaudRate", config::WordOfCode(config::kBaudRateWords, EpState[42]));
    WriteMirroredCode(out, "EncLevel");

    out.setting("ScaleSlidePosition", config::WordOfCode(config::kScaleModeWords, EpState[44]));
    WriteMirroredCode(out, "ScaleCustomModeSel");

    // kEdidSlideWords covers only codes 1 to 3, so a byte 3 holding 0, 4 or 5 writes no
    // EdidSlidePosition line.
    out.setting("EdidSlidePosition", config::WordOfCode(config::kEdidSlideWords, EpState[3]));
    WriteMirroredCode(out, "EdidCustomModeSel");
    out.setting("EdidCustomTableTop", config::Decimal(EpState[12]));
    out.setting("EdidCustomTableBot", config::Decimal(EpState[13]));
    out.setting("EdidAlgo", index(ui.cmbEdidAlgo));
    WriteMirroredCode(out, "EdidAudio");
    WriteMirroredCode(out, "EdidHdr");
    WriteMirroredFlag(out, "EdidBt2020");
    WriteMirroredFlag(out, "EdidYuvRemove");
    WriteMirroredFlag(out, "Edid3dRemove");
    // Each flag is one bit of the same byte: with bit 2 set, the flag whose bit is 2 writes on,
    // whatever the other bits hold.
    for (const config::DolbyVisionFlag& flag : config::kDolbyVisionFlags)
        out.setting(flag.key, config::OnOff(EpState[config::kDolbyVisionByte] & (1 << flag.bit)));

    for (const char* key : {"HdrCustom", "HdrDisable", "AviCustom", "AviDisable", "VsiCustom", "VsiDisable"})
        WriteMirroredFlag(out, key);

    out.setting("AutoPreset4k30", config::WordOfCode(config::kPreset4k30Words, EpState[26]));
    out.setting("AutoPreset4k60Hdr", config::WordOfCode(config::kPreset4k60HdrWords, EpState[28]));
    out.setting("AutoPreset4k60", config::WordOfCode(config::kPreset4k60Words, EpState[27]));

    // Mode is written only for a group that names a scale box, with the word table ScaleWords
    // gives for the group's port.
    for (const config::ScalerGroup& group : config::kScalerGroups) {
        const QByteArray prefix(group.keyPrefix);
        out.setting(prefix + "En", checked(Control<QAbstractButton>(window, group.modeBox)));
        if (group.scaleBox)
            out.setting(prefix + "Mode", config::WordOfCode(config::ScaleWords(group.port),
                                                           Control<QComboBox>(window, group.scaleBox)->currentIndex()));
        out.setting(prefix + "Cs", config::WordOfCode(config::kColourSpaceWords,
                                                     Control<QComboBox>(window, group.csBox)->currentIndex()));
        out.setting(prefix + "Dc", config::WordOfCode(config::kDeepColourWords,
                                                     Control<QComboBox>(window, group.dcBox)->currentIndex()));
    }

    for (const char* key : {"HtpcMode", "LogoLed", "Oled", "OledRotate", "OledReverse"})
        WriteMirroredFlag(out, key);
    out.setting("OledFadeValue", config::Decimal(EpState[34]));
    // The file holds the byte plus one: a byte of 0 writes 1.
    out.setting("OledMenuPage", config::Decimal(EpState[35] + 1));

    for (const config::OsdKey& key : config::kOsdKeys) {
        if (key.isCheckBox)
            out.setting(key.key, checked(Control<QAbstractButton>(window, key.control)));
        else
            out.setting(key.key, config::Decimal(Control<QSpinBox>(window, key.control)->value()));
    }

    // Enable is bit 0 and refresh bit 1, so both checked write 3 and refresh alone writes 2.
    out.setting("JvcMacroEnable",
                config::Decimal((ui.cbJvcMacroEn->isChecked() ? 1 : 0) | (ui.cbJvcMacroRefresh->isChecked() ? 2 : 0)));
    out.setting("JvcMacro1", index(ui.cmbMacroHdr10Mode));
    int rowEnables = 0;
    // Box i of kMacroRowEnables sets bit i: boxes 0 and 2 checked give 5.
    for (size_t bit = 0; bit < config::kMacroRowEnables.size(); ++bit) {
        if (Control<QAbstractButton>(window, config::kMacroRowEnables[bit])->isChecked())
            rowEnables |= 1 << bit;
    }
    out.setting("JvcMacro2", config::Decimal(rowEnables));
    for (const config::MacroRow& row : config::kMacroRows) {
        const QComboBox* metric = Control<QComboBox>(window, row.metricBox);
        out.setting(row.metricKey, index(metric));
        // The metric box decides the form: with kMinBrightnessMetric selected 0.05 writes 0.0500,
        // with any other metric 12.9 writes 12.
        out.setting(row.thresholdKey,
                    config::Threshold(Control<QDoubleSpinBox>(window, row.thresholdBox)->value(),
                                      metric->currentIndex() == vocab::kMinBrightnessMetric));
        out.setting(row.modeKey, index(Control<QComboBox>(window, row.modeBox)));
    }
    out.setting("JvcMacro27", index(ui.cmbMacro6C));
    out.setting("JvcMacro28", config::Decimal(ui.sbJvcDelay->value()));
    // Mode boxes take consecutive keys from JvcMacro29: the first writes JvcMacro29, the third
    // JvcMacro31.
    for (size_t i = 0; i < config::kProjectorModeBoxes.size(); ++i)
        out.setting("JvcMacro" + QByteArray::number(int(29 + i)),
                    index(Control<QComboBox>(window, config::kProjectorModeBoxes[i])));

    WriteMirroredFlag(out, "MacroRep");
    WriteMirroredFlag(out, "Cec");
    out.setting("CecLa", EpState[37] ? "audio" : "video");
    WriteMirroredFlag(out, "CecArcHbr");
    WriteMirroredFlag(out, "MuteBotAudio");

    // toPlainText joins paragraphs with LF, which CustomTextValue drops as white space, so a
    // multi-line text becomes one token.
    for (const config::CustomTextKey& key : config::kCustomTextKeys)
        out.setting(key.key,
                    config::CustomTextValue(Control<QTextEdit>(window, key.textEdit)->toPlainText().toLatin1()));
}

}  // namespace

void MainWindow::SaveParvelinEpStateToFile() {
    ClearEdidTextBuffer();
    ExportConfigFile();
}

// Prompts for a name, stops polling, reads the status pages, then writes header, status, the four
// EDIDs and the settings into a WholeSave and commits it; true only when the commit succeeds.
bool MainWindow::ExportConfigFile() {
    // Settings the box never sent would be written as zeros, and an import
    // of the file would then push them to the box.
    if (!settingsReadFromBox) {
        showStatusMessage(tr("Cannot save file: the box's settings have not been read"), 4000);
        return false;
    }
    const QString name = WindowPrompt().saveFileName(this, tr("Save file"), QString(),
                                                     tr("Text Files (*.txt);;All files (*.*)"), QStringLiteral("txt"));
    files::WholeSave file(name);
    QString why;
    const auto cannotSave = [&] {
        showStatusMessage(why.isEmpty() ? tr("Cannot save file") : tr("Cannot save file: %1").arg(why), 4000);
        return false;
    };
    // An empty name gives the plain message, why still being empty; a failed open may set why
    // first.
    if (name.isEmpty() || !file.open(&why))
        return cannotSave();
    // Neither early return above touches the timer; from here on, every path reaches
    // StartPollTimer.
    StopPollTimer();
    // Holds pausesServeWindow at true until the function returns, then restores the value it had
    // before.
    const QScopedValueRollback<bool> serve(pausesServeWindow, true);

    Pages pages{};
    ReadPages(*this, kExportReads, pages);
    // Read once, so date and time in the header come from one instant; day and month print
    // unpadded, hour, minute and second as two digits.
    const QDateTime now = ConfigFileTime();

    Lines out(file);
    out.line(kRule);
    out.line("# KESTAL QUELTA CONFIGURATION FILE");
    out.line(QString::asprintf("# [%d.%d.%d %02d:%02d:%02d]", now.date().day(), now.date().month(),
                               now.date().year(), now.time().hour(), now.time().minute(), now.time().second())
                 .toLatin1());
    out.line(kRule);
    out.line("# STATUS INFO START - DO NOT MODIFY VALUES");
    out.line(kRule);
    WriteStatusLines(out, pages, ui->cmbInputSel->currentIndex());

    const struct {
        const char* marker;
        bool sink;
        int port;
    } edids[] = {{"#RX0 EDID", false, 0}, {"#RX1 EDID", false, 1}, {"#TX0 EDID", true, 0}, {"#TX1 EDID", true, 1}};
    // Each block opens with an empty line and its marker; qstrnlen stops the buffer write at its
    // first NUL or at kEdidTextBufferSize bytes.
    for (const auto& edid : edids) {
        out.line(QByteArray());
        out.line(edid.marker);
        if (edid.sink)
            ReadTvEdid(edid.port, false);
        else
            ReadRxEdid(edid.port, false);
        // The buffer holds whole hex lines, each with its newline.
        file.write(EdidTextBuffer, qstrnlen(EdidTextBuffer, kEdidTextBufferSize));
    }

    for (const char* line : {"", "#STATUS END", "#"})
        out.line(line);
    out.line(kRule);
    for (const char* line : {"#", "#SETTINGS START - MODIFY VALUES PERMITTED", "#"})
        out.line(line);
    out.line(kRule);
    WriteSettingsLines(out, this, *ui);
    for (const char* line : {"", "#SETTINGS END", "#"})
        out.line(line);
    out.line(kRule);

    // Written whole or not at all: a failed write keeps an earlier file.
    const bool saved = file.commit(&why);
    if (saved)
        showStatusMessage(tr("File saved"), 2000);
    else
        cannotSave();
    StartPollTimer(kPollIntervalMs);
    return saved;
}
