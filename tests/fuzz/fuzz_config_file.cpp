// The configuration file reader under libFuzzer: lines, the settings window,
// the key/value split and the numbers.
#include <QBuffer>

#include <cstdlib>

#include "mainwindow/config_file.h"

namespace {

// The lines as a plain split at LF, CR LF and a lone CR gives them, each cut
// to what a line holds.
QList<QByteArray> SplitLines(const QByteArray& bytes) {
    QList<QByteArray> lines;
    QByteArray line;
    bool open = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines << line.left(config::kMaxLineLength);
            line.clear();
            open = false;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            line += c;
            open = true;
        }
    }
    if (open)
        lines << line.left(config::kMaxLineLength);
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    config::LineReader reader(buffer);
    QList<QByteArray> lines;
    QByteArray line;
    while (reader.next(&line) == config::LineReader::Line)
        lines << line;
    if (lines != SplitLines(bytes))
        std::abort();
    const auto [begin, end] = config::SettingsLineRange(lines);
    if (begin < 0 || begin > end || end > lines.size())
        std::abort();
    for (qsizetype i = begin; i < end; ++i) {
        const auto pair = config::SplitSettingsLine(lines[i]);
        if (!pair)
            continue;
        if (pair->key.size() > config::kMaxTokenLength || pair->value.size() > config::kMaxTokenLength)
            std::abort();
        config::LeadingInt(pair->value);
        config::LeadingReal(pair->value);
        config::CodeOfWord(config::kColourSpaceWords, pair->value);
        const QByteArray safe = config::CustomTextValue(pair->value);
        for (char c : safe) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                std::abort();
        }
    }
    return 0;
}
