// Import of settings from a configuration file, one line at a time in file
// order. Controls are set where the file names one; a control whose change
// signal is connected runs its handler at once, inside the setter.
#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHash>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextEdit>

#include <algorithm>
#include <functional>

#include "config_file.h"
#include "config_keys.h"
#include "edid_text_buffer.h"
#include "ep_state.h"
#include "file_access.h"
#include "mainwindow.h"
#include "prompt.h"
#include "setting_values.h"
#include "ui_ParvelinForm.h"
#include "vocabularies.h"

namespace {

constexpr int kPollIntervalMs = 2000;
// Wait before each acting line runs, so a file with 50 acting lines takes at least 5 seconds to
// apply.
constexpr uint32_t kLinePauseMs = 100;

// Looks a child up by object name and type. Every caller uses the result directly, so each name in
// the key tables must name a child of exactly that type.
template <typename T>
T* Control(QWidget* window, const char* name) {
    return window->findChild<T*>(QLatin1String(name));
}

// True only when the box's state really changed. When it already matches, the setter is not called
// and no toggled signal is raised.
bool SetChecked(QAbstractButton* box, bool checked) {
    if (box->isChecked() == checked)
        return false;
    box->setChecked(checked);
    return true;
}

// An index beyond the box's items has no effect.
bool SetIndex(QComboBox* box, std::optional<int> index) {
    // False also for no index, a negative index or the index already shown. True only when the
    // setter ran.
    if (!index || *index < 0 || *index >= box->count() || box->currentIndex() == *index)
        return false;
    box->setCurrentIndex(*index);
    return true;
}

// Passes the number through only when it lies within the inclusive bounds. For example,
// InRange(256, 0, 255) gives nullopt, and nullopt stays nullopt.
std::optional<int> InRange(std::optional<int> number, int minimum, int maximum) {
    if (!number || *number < minimum || *number > maximum)
        return std::nullopt;
    return number;
}

// Turns the word into a device code, then finds that code's position in `codes`; the position is
// the combo index. If the code equals codes[2], the result is 2. An unknown word, or a code
// missing from `codes`, gives nullopt.
template <size_t N>
std::optional<int> PresetIndex(const config::Words& words, const std::array<uint8_t, N>& codes,
                               const QByteArray& value) {
    const std::optional<int> code = config::CodeOfWord(words, value);
    if (!code)
        return std::nullopt;
    const auto at = std::find(codes.begin(), codes.end(), *code);
    return at == codes.end() ? std::nullopt : std::optional<int>(int(at - codes.begin()));
}

}  // namespace

// Clears the EDID text buffer first, as the EDID page's entry points do, then runs the import. The
// import's result is dropped.
void MainWindow::LoadParvelinEpStateFromFile() {
    ClearEdidTextBuffer();
    ImportConfigFile();
}

// Builds one handler per settings key, and each handler decides for itself whether the value
// changes anything. The handlers hold references to rows of the static key tables, which stay
// valid for the program's life.
QHash<QByteArray, MainWindow::ImportAction> MainWindow::ImportActions() {
    // The value is cut to one byte before it is sent.
    const auto write = [this](uint8_t settingId, int value) { WriteDeviceValue(settingId, uint8_t(value)); };
    QHash<QByteArray, ImportAction> actions;

    for (const config::MirroredFlag& flag : config::kMirroredFlags) {
        actions[flag.key] = [this, &flag, write](const QByteArray& value) {
            // Any value but the row's on-word counts as off, including misspelt words.
            const uint8_t wanted = value == flag.onWord ? 1 : 0;
            // Compared with the `EpState` mirror. When they are equal, nothing is sent. Otherwise
            // the check box is set first, then the write goes out, and only then is the mirror
            // updated.
            if (EpState[flag.epByte] == wanted)
                return;
            if (flag.checkBox)
                Control<QAbstractButton>(this, flag.checkBox)->setChecked(wanted);
            write(flag.settingId, wanted);
            EpState[flag.epByte] = wanted;
        };
    }

    for (const config::MirroredCode& coded : config::kMirroredCodes) {
        actions[coded.key] = [this, &coded, write](const QByteArray& value) {
            const std::optional<int> code = config::CodeOfWord(*coded.words, value);
            // A word not in the list takes `otherValue` when the row has one. Otherwise -1 makes
            // the line do nothing.
            const int wanted = code ? *code : coded.otherValue.value_or(-1);
            if (wanted < 0 || EpState[coded.epByte] == wanted)
                return;
            // Bit 0 of the HDR code drives `cbHdr` and bit 1 drives `cbHlg`, so code 3 checks
            // both.
            if (coded.settingId == SettingEdidHdr) {
                ui->cbHdr->setChecked(wanted & 1);
                ui->cbHlg->setChecked(wanted & 2);
            }
            write(coded.settingId, wanted);
            EpState[coded.epByte] = uint8_t(wanted);
        };
    }

    for (const config::DolbyVisionFlag& flag : config::kDolbyVisionFlags) {
        actions[flag.key] = [this, &flag, write](const QByteArray& value) {
            // Only the exact word "on" turns the bit on.
            const uint8_t mask = uint8_t(1 << flag.bit);
            const bool on = value == "on";
            if (on == bool(EpState[config::kDolbyVisionByte] & mask))
                return;
            Control<QAbstractButton>(this, flag.checkBox)->setChecked(on);
            // The XOR flips the bit, which the check above proved differs from the wanted state.
            EpState[config::kDolbyVisionByte] ^= mask;
            // The whole shared byte goes out, not the single bit. For example, byte 1 with bit 2
            // turned on becomes 5, and 5 is sent.
            write(SettingDolbyVision, EpState[config::kDolbyVisionByte]);
        };
    }

    // The word's code plus one is sent, so code 0 sends 1. There is no mirror check: a known word
    // is always written.
    actions["InputPort"] = [write](const QByteArray& value) {
        if (const auto index = config::CodeOfWord(config::kInputPortWords, value))
            write(SettingActiveInput, *index + 1);
    };
    actions["EdidCustomTableBot"] = [this, write](const QByteArray& value) {
        // Bottom tables run from 1 to 100 while the combo index is 0-based, hence the +1 before
        // comparing. The top table at 130 compares the index directly.
        const auto table = InRange(config::LeadingInt(value), 1, 100);
        if (table && ui->cmBEdid->currentIndex() + 1 != *table)
            write(SettingCustomEdidBot, *table);
    };
    actions["EdidCustomTableTop"] = [this, write](const QByteArray& value) {
        const auto table = InRange(config::LeadingInt(value), 0, 100);
        if (table && ui->cmbEdidTop->currentIndex() != *table)
            write(SettingCustomEdidTop, *table);
    };
    actions["EdidAlgo"] = [this, write](const QByteArray& value) {
        const auto algorithm = InRange(config::LeadingInt(value), 0, 4);
        if (algorithm && ui->cmbEdidAlgo->currentIndex() != *algorithm)
            write(SettingEdidAlgorithm, *algorithm);
    };
    actions["BaudRate"] = [this, write](const QByteArray& value) {
        // The leading number is turned back into text and looked up among the baud words. Its code
        // serves as both the combo index and the value sent.
        const auto rate = config::LeadingInt(value);
        const auto index = rate ? config::CodeOfWord(config::kBaudRateWords, QByteArray::number(*rate))
                                : std::nullopt;
        if (index && ui->cmbBaudRate->currentIndex() != *index)
            write(SettingBaudRate, *index);
    };
    // Sent on every line in range, even when unchanged, and then stored in the byte
    // `StoredEpStateByte` names.
    actions["OledFadeValue"] = [write](const QByteArray& value) {
        if (const auto fade = InRange(config::LeadingInt(value), 0, 255)) {
            write(SettingOledFade, *fade);
            EpState[StoredEpStateByte(SettingOledFade)] = uint8_t(*fade);
        }
    };

    // The preset handlers only set the combo; if its change signal is connected, its handler runs
    // inside SetIndex.
    actions["AutoPreset4k30"] = [this](const QByteArray& value) {
        SetIndex(ui->cmbPreset4k30, PresetIndex(config::kPreset4k30Words, vocab::kPreset4k30Codes, value));
    };
    actions["AutoPreset4k60"] = [this](const QByteArray& value) {
        SetIndex(ui->cmbPreset4k60, PresetIndex(config::kPreset4k60Words, vocab::kPreset4k60Codes, value));
    };
    actions["AutoPreset4k60Hdr"] = [this](const QByteArray& value) {
        SetIndex(ui->cmbPreset4k60Hdr, PresetIndex(config::kPreset4k60HdrWords, vocab::kPreset4k60HdrCodes, value));
    };
    actions["CecLa"] = [this](const QByteArray& value) {
        // "audio" gives index 1 and any other word gives 0. Byte 37 is updated only when the box
        // actually changed.
        const int index = value == "audio" ? 1 : 0;
        if (SetIndex(ui->cmbLa, index))
            EpState[37] = uint8_t(index);
    };
    actions["OledMenuPage"] = [this](const QByteArray& value) {
        // Pages 1 to 5 map to indexes 0 to 4.
        if (const auto page = InRange(config::LeadingInt(value), 1, 5))
            SetIndex(ui->cmbOledMenuPage, *page - 1);
    };

    for (const config::ScalerGroup& group : config::kScalerGroups) {
        const QByteArray prefix(group.keyPrefix);
        actions[prefix + "En"] = [this, &group](const QByteArray& value) {
            // The mode boxes answer `clicked` only, which a setter does not raise.
            if (!SetChecked(Control<QAbstractButton>(this, group.modeBox), value == "on"))
                return;
            // Only after a real change are the scaling parameters of the group's port sent.
            if (group.port == 0)
                setPort0ScalePara();
            else
                setPort1ScalePara();
        };
        // A group without a scale box gets no "Mode" key, so its Mode lines are not even kept by
        // the import.
        if (group.scaleBox) {
            actions[prefix + "Mode"] = [this, &group](const QByteArray& value) {
                SetIndex(Control<QComboBox>(this, group.scaleBox),
                         config::CodeOfWord(config::ScaleWords(group.port), value));
            };
        }
        actions[prefix + "Cs"] = [this, &group](const QByteArray& value) {
            SetIndex(Control<QComboBox>(this, group.csBox), config::CodeOfWord(config::kColourSpaceWords, value));
        };
        actions[prefix + "Dc"] = [this, &group](const QByteArray& value) {
            SetIndex(Control<QComboBox>(this, group.dcBox), config::CodeOfWord(config::kDeepColourWords, value));
        };
    }

    for (const config::OsdKey& key : config::kOsdKeys) {
        actions[key.key] = [this, &key](const QByteArray& value) {
            bool changed = false;
            if (key.isCheckBox) {
                // Only the exact word "on" checks the box.
                changed = SetChecked(Control<QAbstractButton>(this, key.control), value == "on");
            } else if (const auto number = InRange(config::LeadingInt(value), key.minimum, key.maximum)) {
                // The control's own range may be narrower and then applies.
                QSpinBox* spin = Control<QSpinBox>(this, key.control);
                const int before = spin->value();
                if (before != *number)
                    spin->setValue(*number);
                // Measured after the setter, because the spin box may clamp the value. `changed`
                // is true only if the value really moved.
                changed = spin->value() != before;
            }
            // SendOsdParam sends on every run of the line, changed or not. The custom text goes
            // out only on a change.
            if (key.then == config::OsdThen::SendOsdParam)
                setOsdParam();
            else if (key.then == config::OsdThen::SendCustomTextOnChange && changed)
                setOsdCustomText();
        };
    }

    for (const config::CustomTextKey& key : config::kCustomTextKeys) {
        // A key that is not imported gets no action, so its lines are dropped while reading.
        if (!key.imported)
            continue;
        actions[key.key] = [this, &key](const QByteArray& value) {
            // The length is counted in raw bytes, and each byte becomes one character. A value
            // outside the length range leaves the text edit as it stands.
            if (value.size() >= key.minLength && value.size() <= key.maxLength)
                Control<QTextEdit>(this, key.textEdit)->setPlainText(QString::fromLatin1(value));
        };
    }

    // Macro controls are set every time; nothing goes out before the last
    // macro line runs `setMacro`.
    actions["JvcMacroEnable"] = [this](const QByteArray& value) {
        if (const auto bits = config::LeadingInt(value)) {
            // Bit 0 enables the macro and bit 1 enables refresh, so 3 checks both boxes.
            ui->cbJvcMacroEn->setChecked(*bits & 1);
            ui->cbJvcMacroRefresh->setChecked(*bits & 2);
        }
    };
    // False when the line holds no number. An index beyond the items leaves
    // the box as it stands.
    const auto setMacroIndex = [this](const char* box, const QByteArray& value) {
        const auto index = config::LeadingInt(value);
        if (!index)
            return false;
        QComboBox* combo = Control<QComboBox>(this, box);
        if (*index >= 0 && *index < combo->count())
            combo->setCurrentIndex(*index);
        return true;
    };
    // Makes an action that sets the box and drops the bool.
    const auto macroIndex = [setMacroIndex](const char* box) {
        return [setMacroIndex, box](const QByteArray& value) { setMacroIndex(box, value); };
    };
    actions["JvcMacro1"] = macroIndex("cmbMacroHdr10Mode");
    actions["JvcMacro2"] = [this](const QByteArray& value) {
        if (const auto bits = config::LeadingInt(value)) {
            // Bit i of the number checks row-enable box i. For example, 5 checks boxes 0 and 2 and
            // clears the rest.
            for (size_t bit = 0; bit < config::kMacroRowEnables.size(); ++bit)
                Control<QAbstractButton>(this, config::kMacroRowEnables[bit])->setChecked(*bits & (1 << bit));
        }
    };
    for (const config::MacroRow& row : config::kMacroRows) {
        actions[row.metricKey] = macroIndex(row.metricBox);
        actions[row.modeKey] = macroIndex(row.modeBox);
        actions[row.thresholdKey] = [this, &row](const QByteArray& value) {
            // A fraction only while the row's metric is "Min Brightness".
            const bool fraction =
                Control<QComboBox>(this, row.metricBox)->currentIndex() == vocab::kMinBrightnessMetric;
            std::optional<double> number = config::LeadingReal(value);
            // Otherwise the value is read as a whole number. A line that gives none leaves the box
            // unchanged.
            if (!fraction) {
                const std::optional<int> whole = config::LeadingInt(value);
                number = whole ? std::optional<double>(*whole) : std::nullopt;
            }
            if (number)
                Control<QDoubleSpinBox>(this, row.thresholdBox)->setValue(*number);
        };
    }
    actions["JvcMacro27"] = macroIndex("cmbMacro6C");
    actions["JvcMacro28"] = [this](const QByteArray& value) {
        if (const auto delay = config::LeadingInt(value))
            ui->sbJvcDelay->setValue(*delay);
    };
    // Indexes 0 to 8 give keys JvcMacro29 to JvcMacro37 for the first nine boxes. The last box
    // belongs to JvcMacro38.
    for (size_t i = 0; i + 1 < config::kProjectorModeBoxes.size(); ++i)
        actions["JvcMacro" + QByteArray::number(int(29 + i))] = macroIndex(config::kProjectorModeBoxes[i]);
    // The export writes -1 for a box showing no item: the macro lines before
    // it still go out, that box's field as the box holds it.
    actions["JvcMacro38"] = [setMacroIndex, this](const QByteArray& value) {
        // `setMacro` runs only when the last line holds a number.
        if (setMacroIndex(config::kProjectorModeBoxes.back(), value))
            setMacro();
    };

    return actions;
}

bool MainWindow::ImportConfigFile() {
    const QString name = WindowPrompt().openFileName(this, tr("Open file"), QString(),
                                                     tr("Text Files (*.txt);;All files (*.*)"));
    QFile file(name);
    // Only a regular file: a FIFO would block the window, a device never end.
    if (name.isEmpty() || !files::OpenRegularFile(file, nullptr)) {
        showStatusMessage(tr("Cannot read file"), 4000);
        return false;
    }

    // Read whole first, since which lines act depends on the markers; only
    // the markers and the lines of settings keys are kept, as nothing else
    // acts, so that memory stays small whatever the file holds.
    const QHash<QByteArray, ImportAction> actions = ImportActions();
    QList<QByteArray> kept;
    config::LineReader reader(file, config::kMaxFileSize);
    QByteArray line;
    config::LineReader::Result result;
    // The loop ends at the first result that is not a line.
    while ((result = reader.next(&line)) == config::LineReader::Line) {
        const std::optional<config::KeyValue> pair = config::SplitSettingsLine(line);
        if (config::IsSettingsStart(line) || config::IsSettingsEnd(line) || (pair && actions.contains(pair->key)))
            kept << line;
    }
    file.close();
    if (result == config::LineReader::TooLarge) {
        showStatusMessage(tr("Not a configuration file: larger than 1 MiB"), 4000);
        return false;
    }
    if (result == config::LineReader::Error) {
        // Half a file is not applied: its settings section may be cut.
        showStatusMessage(tr("Error reading file"), 4000);
        return false;
    }
    // The range indexes into `kept`, and the loop below stops before `end`. When there is no
    // range, the call still returns true, since an empty import is not a failure.
    const auto [begin, end] = config::SettingsLineRange(kept);
    if (begin >= end) {
        showStatusMessage(tr("Nothing imported: no settings in the file"), 4000);
        return true;
    }

    // The poll timer stops only once there is something to apply; the early returns above leave it
    // running.
    StopPollTimer();
    // Every write failure in this program is reported as "Error Writing ...".
    bool writeFailed = false;
    // The lambda holds `writeFailed` by reference, so it must be disconnected at 347, before the
    // flag goes out of scope.
    const QMetaObject::Connection watch =
        connect(statusBar(), &QStatusBar::messageChanged, this, [&writeFailed](const QString& text) {
            if (text.startsWith(QLatin1String("Error Writing")))
                writeFailed = true;
        });
    {
        // `pausesServeWindow` stays true for the loop and is restored when the block ends.
        const QScopedValueRollback<bool> serve(pausesServeWindow, true);
        for (qsizetype i = begin; i < end; ++i) {
            const std::optional<config::KeyValue> pair = config::SplitSettingsLine(kept[i]);
            const auto action = pair ? actions.constFind(pair->key) : actions.constEnd();
            // Markers inside the range have no action and are skipped.
            if (action == actions.constEnd())
                continue;
            showStatusMessage(tr("Import in progress"), 4000);
            Pause(kLinePauseMs);
            (*action)(pair->value);
        }
    }
    disconnect(watch);

    showStatusMessage(writeFailed ? tr("Import done, but some values could not be written") : tr("Import done"),
                      4000);
    StartPollTimer(kPollIntervalMs);
    return true;
}
