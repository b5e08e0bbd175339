/*
 * Writes each byte as two lower-case hex digits, high half first, joined by ':'; bytes 0x87 and
 * 0x1a give "87:1a".
 */
#include "hex_byte_list_format.h"

QString FormatHexByteList(const uint8_t* bytes, size_t count)
{
    static const char kDigits[] = "0123456789abcdef";
    QString text;
    text.reserve(count > 0 ? static_cast<qsizetype>(3 * count - 1) : 0);
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            text += QLatin1Char(':');
        text += QLatin1Char(kDigits[bytes[i] >> 4]);
        text += QLatin1Char(kDigits[bytes[i] & 0x0F]);
    }
    return text;
}
