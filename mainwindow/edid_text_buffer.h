#pragma once
// The hex text of the last EDID read, whole, partial after a failed block
// read, or empty when the box refused the read's prepare; the configuration
// export takes it right after each quiet read.
#include <cstddef>

constexpr size_t kEdidTextBufferSize = 1000;

// Zero-terminated.
extern char EdidTextBuffer[kEdidTextBufferSize];

void ClearEdidTextBuffer();
