#pragma once
// Byte helpers for the box tests: requests and replies typed as hex text.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

namespace boxtest {

using Bytes = std::vector<uint8_t>;

// "10 04 E0 19 02" -> bytes; blanks anywhere.
inline Bytes Hex(const QString& text) {
    const QByteArray digits = text.toLatin1().replace(' ', "");
    const QByteArray raw = QByteArray::fromHex(digits);
    return Bytes(raw.begin(), raw.end());
}

inline Bytes Ascii(const char* text) { return Bytes(text, text + std::char_traits<char>::length(text)); }

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

inline Bytes Zeros(size_t n) { return Bytes(n, 0); }

// Upper-case, blank-separated: the form the failure messages show.
inline QString Show(const Bytes& bytes) {
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                          static_cast<int>(bytes.size()))
                                   .toHex(' ')
                                   .toUpper());
}

}  // namespace boxtest
