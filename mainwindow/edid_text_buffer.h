#pragma once
// The hex text of the last EDID read, whole or (after a failed block read)
// partial; the configuration export takes it right after each quiet read.
#include <cstddef>

constexpr size_t kEdidTextBufferSize = 1000;

// Zero-terminated.
extern char EdidTextBuffer[kEdidTextBufferSize];

void ClearEdidTextBuffer();
