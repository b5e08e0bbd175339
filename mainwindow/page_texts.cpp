/*
 * Turns 64-byte page replies into display texts: ReplyText copies zero-ended Latin-1 bytes through
 * the configuration file's line-safe filter, and the firmware, status and infoframe readers pick
 * where in the reply to start.
 */
#include "page_texts.h"

#include <algorithm>

#include "config_file.h"
#include "hex_byte_list_format.h"

namespace {

constexpr size_t kDataStart = 2;
constexpr size_t kFirmwareTextMax = 25;
constexpr size_t kStatusTextStart = 6;

}  // namespace

QString ReplyText(const PageReply& reply, size_t offset, size_t maxChars)
{
    QByteArray text;
    for (size_t i = offset; i < reply.size() && i - offset < maxChars && reply[i] != 0; ++i)
        text += static_cast<char>(reply[i]);
    return QString::fromLatin1(config::LineSafeText(text));
}

QString FirmwareText(const PageReply& reply)
{
    if (reply[kDataStart] != 'F' || reply[kDataStart + 1] != 'W')
        return QString();
    return ReplyText(reply, kDataStart, kFirmwareTextMax);
}

QString StatusText(const PageReply& reply)
{
    return ReplyText(reply, kStatusTextStart);
}

QString RxLabel(int inputIndex, const QString& text)
{
    return QStringLiteral("RX%1: ").arg(inputIndex) + text;
}

QString TxLabel(int output, const QString& text)
{
    return QStringLiteral("TX%1: ").arg(output) + text;
}

std::optional<QString> InfoframeText(const PageReply& reply, uint8_t type, uint8_t version, size_t limit)
{
    if (reply[kDataStart] != type || reply[kDataStart + 1] != version)
        return std::nullopt;
    // The length byte counts only the payload; type, version, length and checksum add 4, so a
    // length of 13 gives 17 bytes.
    const size_t wanted = static_cast<size_t>(reply[kDataStart + 2]) + 4;
    // Past byte 2 only 62 bytes remain in the area.
    const size_t count = std::min({wanted, limit, reply.size() - kDataStart});
    return FormatHexByteList(reply.data() + kDataStart, count);
}
