#pragma once
// Texts taken from page replies: the firmware version, the status texts and
// the infoframes the box holds. Each reply is a whole 64-byte area, so no
// decoder can read past it whatever the box sent.
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

constexpr size_t kPageReplySize = 64;
using PageReply = std::array<uint8_t, kPageReplySize>;

// Latin-1 text from `offset` to its first zero byte, at most `maxChars`
// characters and never past the area. Control characters come as ".", as the
// configuration file writes them, so that a box text stays on one line in a
// label as in a file.
QString ReplyText(const PageReply& reply, size_t offset, size_t maxChars = kPageReplySize);

// Page 0: the text when it begins with "FW", else empty.
QString FirmwareText(const PageReply& reply);

// Status texts of pages 1, 2, 5 and 6 begin at reply byte 6.
QString StatusText(const PageReply& reply);
QString RxLabel(int inputIndex, const QString& text);
QString TxLabel(int output, const QString& text);

// An infoframe held from reply byte 2 (type, version, length, checksum,
// payload) as a hex byte list of length + 4 bytes, cut at `limit` bytes and
// at the end of the area; none when the type or version differs.
std::optional<QString> InfoframeText(const PageReply& reply, uint8_t type, uint8_t version, size_t limit);
