#pragma once
// The program-wide mirror of the box's settings block. The refresh copies
// the block into it; the handlers and the import keep a copy of what they
// send; the export prints from it.
#include <cstddef>
#include <cstdint>

constexpr size_t kEpStateSize = 80;

extern uint8_t EpState[kEpStateSize];
