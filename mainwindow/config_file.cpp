/*
 * Converts between configuration-file text and values for export and import. Word tables map words
 * to codes by linear search, and the number helpers write and parse in the C locale by the C
 * library's rules. LineReader hands out one capped line per call from 4096-byte chunks counted
 * against a byte limit; SplitSettingsLine then yields key and value, and SettingsLineRange picks
 * the lines between the section markers.
 */
#include "config_file.h"

#include <QIODevice>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace config {

namespace {

// The white space of the C library's "%s" in the C locale.
bool IsBlank(char c) {
    // Tested by hand rather than with isspace, so the user's locale cannot make a byte from 0x80
    // up split a token.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Cut before blanks are removed, so a 199-character text holding 9 spaces yields 190 characters.
constexpr int kCustomTextMax = 199;
// The byte limit is checked after each chunk, but against the exact count, so one byte over the
// limit gives TooLarge.
constexpr qsizetype kReadChunk = 4096;

}  // namespace

// Codes need not start at 0 or run unbroken; kPreset4k30Words has no 1, so a byte of 1 exports no
// line.
const Words kBaudRateWords = {{"9600", 0}, {"19200", 1}, {"57600", 2}, {"115200", 3}};
const Words kEncLevelWords = {{"14", 2}, {"22", 3}};
const Words kScaleModeWords = {{"none", 0}, {"autoscale", 1}, {"custom", 2}};
const Words kEdidModeWords = {{"automix", 1}, {"fixed", 2}, {"custom", 3}, {"copytop", 4}, {"copybot", 5}};
const Words kEdidSlideWords = {{"automix", 1}, {"fixed", 2}, {"custom", 3}};
const Words kEdidAudioWords = {{"stereo", 1}, {"51", 2}, {"71", 3}, {"native", 4}, {"topmax", 5}};
const Words kEdidHdrWords = {{"none", 0}, {"hdr", 1}, {"hlg", 2}, {"hdrhlg", 3}};
const Words kPreset4k30Words = {{"PRESET_4K30_444_8", 0},
                                {"PRESET_1080P30_444_8_10_12", 2},
                                {"PRESET_4K30_422_12", 3},
                                {"PRESET_AUTOSENSE", 8}};
const Words kPreset4k60Words = {{"PRESET_4K60_420_8", 4},
                                {"PRESET_1080P60_444_8_10_12", 6},
                                {"PRESET_1080P60_444_8", 7},
                                {"PRESET_AUTOSENSE", 8}};
const Words kPreset4k60HdrWords = {{"PRESET_4K60_420_8", 4},
                                   {"PRESET_4K60_420_10_12", 5},
                                   {"PRESET_1080P60_444_8_10_12", 6},
                                   {"PRESET_1080P60_444_8", 7},
                                   {"PRESET_AUTOSENSE", 8}};
const Words kInputPortWords = {{"bot", 0}, {"top", 1}, {"thru", 2}, {"swap", 3}};
const Words kColourSpaceWords = {{"HDMIDRV_CS_Follow", 0},
                                 {"HDMIDRV_CS_RGB_Full", 1},
                                 {"HDMIDRV_CS_RGB_BT2020_Full", 2},
                                 {"HDMIDRV_CS_YCbCr444_BT709", 3},
                                 {"HDMIDRV_CS_YCbCr444_BT2020_Non_Const", 4},
                                 {"HDMIDRV_CS_YCbCr422_BT709", 5},
                                 {"HDMIDRV_CS_YCbCr422_BT2020_Non_Const", 6},
                                 {"HDMIDRV_CS_YCbCr420_BT709", 7},
                                 {"HDMIDRV_CS_YCbCr420_BT2020_Non_Const", 8}};
const Words kDeepColourWords = {{"HDMIDRV_DEEPCOLOR_Follow", 0},
                                {"HDMIDRV_DEEPCOLOR_OFF", 1},
                                {"HDMIDRV_DEEPCOLOR10_ON", 2},
                                {"HDMIDRV_DEEPCOLOR12_ON", 3},
                                {"HDMIDRV_DEEPCOLOR16_ON", 4}};
const Words kScaleOnPort0Words = {{"HDMIDRV_SCALE_OFF", 0}, {"HDMIDRV_SCALE_ON", 1}};
const Words kScaleOnPort1Words = {{"HDMIDRV_SCALE_ON", 0}, {"HDMIDRV_SCALE_OFF", 1}};

// Exact, case-sensitive byte comparison: Autoscale matches nothing, autoscale gives 1. The first
// matching entry wins.
std::optional<int> CodeOfWord(const Words& words, const QByteArray& text) {
    for (const Word& word : words) {
        if (text == word.text)
            return word.code;
    }
    return std::nullopt;
}

const char* WordOfCode(const Words& words, int code) {
    for (const Word& word : words) {
        if (word.code == code)
            return word.text;
    }
    return nullptr;
}

QByteArray OnOff(bool on) {
    return on ? QByteArrayLiteral("on") : QByteArrayLiteral("off");
}

QByteArray Decimal(int value) {
    return QByteArray::number(value);
}

// QByteArray::number ignores the locale, so the point is always a dot: 0.5 with fraction writes
// 0.5000, -2.7 without writes -2.
QByteArray Threshold(double value, bool fraction) {
    if (fraction)
        return QByteArray::number(value, 'f', 4);
    return QByteArray::number(static_cast<long long>(std::trunc(value)));
}

QByteArray LineSafeText(const QByteArray& text) {
    QByteArray safe = text;
    for (char& c : safe) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            c = '.';
    }
    return safe;
}

QByteArray CustomTextValue(const QByteArray& text) {
    QByteArray packed;
    for (char c : text.left(kCustomTextMax)) {
        if (!IsBlank(c))
            packed += c;
    }
    return LineSafeText(packed);
}

// Examples: " 12abc" gives 12, "+-5" and "- 5" give nothing, "-2147483648" fits but "2147483648"
// does not.
std::optional<int> LeadingInt(const QByteArray& value) {
    const char* first = value.constData();
    const char* last = first + value.size();
    while (first != last && IsBlank(*first))
        ++first;
    const bool negative = first != last && *first == '-';
    if (first != last && (*first == '+' || *first == '-'))
        ++first;
    if (first == last || !IsDigit(*first))
        return std::nullopt;
    // The magnitude is read unsigned so that the most negative int still fits.
    unsigned long long magnitude = 0;
    // from_chars takes no sign for an unsigned type, so the sign is consumed above; too many
    // digits for unsigned long long give an error here.
    const auto [end, error] = std::from_chars(first, last, magnitude);
    (void)end;
    if (error != std::errc())
        return std::nullopt;
    if (magnitude > (negative ? 2147483648ULL : 2147483647ULL))
        return std::nullopt;
    // Negation happens in long long, where 2147483648 can be negated before narrowing to the int
    // minimum.
    return static_cast<int>(negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude));
}

// Scans the longest number prefix first, then parses exactly that span: "5." and ".5" read as 5
// and 0.5, while "." alone and "inf" give nothing.
std::optional<double> LeadingReal(const QByteArray& value) {
    const char* p = value.constData();
    const char* const last = p + value.size();
    while (p != last && IsBlank(*p))
        ++p;
    const bool negative = p != last && *p == '-';
    if (p != last && (*p == '+' || *p == '-'))
        ++p;
    const char* const start = p;
    bool digits = false;
    while (p != last && IsDigit(*p)) {
        ++p;
        digits = true;
    }
    if (p != last && *p == '.') {
        ++p;
        while (p != last && IsDigit(*p)) {
            ++p;
            digits = true;
        }
    }
    if (!digits)
        return std::nullopt;
    // An exponent counts only when digits follow it, as with "%f".
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-'))
            ++q;
        if (q != last && IsDigit(*q)) {
            while (q != last && IsDigit(*q))
                ++q;
            p = q;
        }
    }
    double number = 0;
    const auto [end, error] = std::from_chars(start, p, number, std::chars_format::general);
    // from_chars must consume the whole scanned span, and an exponent past the double range, such
    // as 1e400, is rejected here.
    if (error != std::errc() || end != p || !std::isfinite(number))
        return std::nullopt;
    return negative ? -number : number;
}

// "AutoSw on # note" gives AutoSw and on, the rest ignored; "AutoSw" alone gives nothing, as does
// a 128-character key.
std::optional<KeyValue> SplitSettingsLine(const QByteArray& line) {
    QByteArray tokens[2];
    qsizetype at = 0;
    for (QByteArray& token : tokens) {
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        const qsizetype begin = at;
        while (at < line.size() && !IsBlank(line[at]))
            ++at;
        if (at == begin || at - begin > kMaxTokenLength)
            return std::nullopt;
        token = line.mid(begin, at - begin);
    }
    return KeyValue{tokens[0], tokens[1]};
}

LineReader::LineReader(QIODevice& device, qint64 byteLimit) : device_(device), byteLimit_(byteLimit) {}

// Drops the consumed bytes, appends one chunk and sets failed_ or atEnd_; once any of the three
// flags is set, every later call returns false at once. True only when new bytes arrived.
bool LineReader::fill() {
    if (failed_ || tooLarge_ || atEnd_)
        return false;
    buffer_.remove(0, at_);
    at_ = 0;
    const qsizetype had = buffer_.size();
    buffer_.resize(had + kReadChunk);
    const qint64 got = device_.read(buffer_.data() + had, kReadChunk);
    buffer_.resize(had + (got > 0 ? got : 0));
    if (got < 0)
        failed_ = true;
    else if (got == 0)
        atEnd_ = true;
    bytesRead_ += std::max<qint64>(got, 0);
    // The bytes just read stay in the buffer, but next reports TooLarge before using them.
    if (byteLimit_ >= 0 && bytesRead_ > byteLimit_) {
        tooLarge_ = true;
        return false;
    }
    return got > 0;
}

// Refills whenever the buffer is used up. Error and TooLarge are reported even when part of a line
// was gathered; at the end a last line without terminator is still returned, and an empty line
// between two terminators comes back as an empty Line.
LineReader::Result LineReader::next(QByteArray* line) {
    line->clear();
    bool any = false;
    for (;;) {
        if (at_ == buffer_.size() && !fill()) {
            if (failed_)
                return Error;
            if (tooLarge_)
                return TooLarge;
            if (!any)
                return End;
            break;
        }
        // The LF of a CR LF that the last read cut apart.
        if (afterCr_) {
            // afterCr_ is tested on every call, so a CR LF lying whole in one buffer is also
            // joined here.
            afterCr_ = false;
            if (buffer_[at_] == '\n') {
                ++at_;
                continue;
            }
        }
        any = true;
        const char* const begin = buffer_.constData() + at_;
        const char* const last = buffer_.constData() + buffer_.size();
        const char* const stop = std::find_if(begin, last, [](char c) { return c == '\n' || c == '\r'; });
        // Only what a line can hold is kept.
        const qsizetype room = kMaxLineLength - line->size();
        // At 255 kept characters room is zero, so a 300-character line yields its first 255 and
        // skips 45.
        if (room > 0)
            line->append(begin, std::min<qsizetype>(room, stop - begin));
        at_ += stop - begin;
        if (stop != last) {
            afterCr_ = *stop == '\r';
            ++at_;
            break;
        }
    }
    return Line;
}

bool IsSettingsStart(const QByteArray& line) { return line.startsWith("#SETTINGS START"); }
bool IsSettingsEnd(const QByteArray& line) { return line.startsWith("#SETTINGS END"); }

// Every START line is scanned and the last wins; END is sought only after it. With START at 3 and
// 10 and END at 7 and 15, the range is 11 to 15.
std::pair<qsizetype, qsizetype> SettingsLineRange(const QList<QByteArray>& lines) {
    qsizetype begin = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (IsSettingsStart(lines[i]))
            begin = i + 1;
    }
    for (qsizetype i = begin; i < lines.size(); ++i) {
        if (IsSettingsEnd(lines[i]))
            return {begin, i};
    }
    return {begin, lines.size()};
}

}  // namespace config
