#pragma once
// The lower-case hex byte list the program writes itself: "87:01:1a".
#include <QString>

#include <cstddef>
#include <cstdint>

QString FormatHexByteList(const uint8_t* bytes, size_t count);
