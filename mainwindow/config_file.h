#pragma once
// The configuration file's words, numbers and lines, free of widgets and of
// the device so that tables of cases drive them. Files are 8-bit text; every
// number is written and read in the C locale whatever the user's locale.
#include <QByteArray>
#include <QList>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

class QIODevice;

namespace config {

// A value word and the code it stands for. Which code a code means (an
// `EpState` byte, a combo index) is the table's owner's business.
struct Word {
    const char* text;
    int code;
};
using Words = std::vector<Word>;

std::optional<int> CodeOfWord(const Words& words, const QByteArray& text);
// Null for a code without a word: the export then writes no line.
const char* WordOfCode(const Words& words, int code);

// By `EpState` byte.
extern const Words kBaudRateWords;     // byte 42
extern const Words kEncLevelWords;     // byte 4
extern const Words kScaleModeWords;    // bytes 44 and 2
extern const Words kEdidModeWords;     // byte 10
extern const Words kEdidSlideWords;    // byte 3
extern const Words kEdidAudioWords;    // byte 14
extern const Words kEdidHdrWords;      // byte 18
extern const Words kPreset4k30Words;   // byte 26
extern const Words kPreset4k60Words;   // byte 27
extern const Words kPreset4k60HdrWords;  // byte 28
// By combo index.
extern const Words kInputPortWords;    // `cmbInputSel`; the box takes the index plus one
extern const Words kColourSpaceWords;
extern const Words kDeepColourWords;
extern const Words kScaleOnPort0Words;  // index 0 off, 1 on
extern const Words kScaleOnPort1Words;  // index 0 on, 1 off

QByteArray OnOff(bool on);
QByteArray Decimal(int value);
// "%1.4f" for a "Min Brightness" threshold, else the value cut toward zero.
QByteArray Threshold(double value, bool fraction);

// A text from the box (every label shows it so too), or a custom byte string,
// as one line's data: control characters (below 0x20, and 0x7F) become "." so
// that no text can break a line or forge one.
QByteArray LineSafeText(const QByteArray& text);
// A custom byte string's value: its first 199 characters, white space left
// out, then line-safe.
QByteArray CustomTextValue(const QByteArray& text);

// As "%d" reads: an optional sign and decimal digits, the rest ignored;
// nothing when no digit comes first or the number does not fit an int.
std::optional<int> LeadingInt(const QByteArray& value);
// As "%f" reads a decimal fraction (digits, point, exponent); nothing when
// no number comes first or it does not fit a double.
std::optional<double> LeadingReal(const QByteArray& value);

constexpr int kMaxLineLength = 255;
constexpr int kMaxTokenLength = 127;

struct KeyValue {
    QByteArray key;
    QByteArray value;
};
// The first two white-space delimited tokens; nothing when there are fewer,
// or when either is longer than kMaxTokenLength.
std::optional<KeyValue> SplitSettingsLine(const QByteArray& line);

// A box's export is about 7 KB; a file far larger is not a configuration file.
constexpr qint64 kMaxFileSize = 1024 * 1024;

// Reads lines that end in LF, CR LF or a lone CR. A line's characters past
// kMaxLineLength are dropped with the rest of that line, never read as a
// line of their own.
// Once more than `byteLimit` bytes have been read (a negative limit: none),
// TooLarge, counted as they come, so that a source of no known size ends too.
class LineReader {
public:
    enum Result { Line, End, Error, TooLarge };
    explicit LineReader(QIODevice& device, qint64 byteLimit = -1);
    Result next(QByteArray* line);

private:
    bool fill();

    QIODevice& device_;
    const qint64 byteLimit_;
    qint64 bytesRead_ = 0;
    QByteArray buffer_;
    qsizetype at_ = 0;
    bool failed_ = false;
    bool tooLarge_ = false;
    bool atEnd_ = false;
    bool afterCr_ = false;
};

// A line that opens or closes the settings section.
bool IsSettingsStart(const QByteArray& line);
bool IsSettingsEnd(const QByteArray& line);

// The half-open range of lines that the import acts on: those after the last
// "#SETTINGS START" line and before the first "#SETTINGS END" line after it;
// a file without a marker is acted on from its start, or to its end.
std::pair<qsizetype, qsizetype> SettingsLineRange(const QList<QByteArray>& lines);

}  // namespace config
