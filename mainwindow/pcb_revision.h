#pragma once
#include <cstdint>

// The box's PCB revision as start-up read it; 0 when unknown. The refresh
// enables the audio controls by it and the export writes it.
extern uint8_t PcbRevision;
