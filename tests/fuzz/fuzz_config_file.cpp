// The configuration file reader under libFuzzer: lines, the settings window,
// the key/value split and the numbers.
#include <QBuffer>

#include <cstdlib>

#include "mainwindow/config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    config::LineReader reader(buffer);
    QList<QByteArray> lines;
    QByteArray line;
    while (reader.next(&line) == config::LineReader::Line) {
        if (line.size() > config::kMaxLineLength || line.contains('\n'))
            std::abort();
        lines << line;
    }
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
