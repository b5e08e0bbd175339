#pragma once
// The two values the box's bootloader expects and the updater must send. These
// are the simulated box's values; a real box's values go here and nowhere else.
#include <cstdint>

namespace boxvalues {

// Guards the request that restarts the box into its bootloader: 16 characters.
constexpr char kBootModePhrase[17] = "QUELTA-BOOT-REQ!";
// Written last after every flash and read back in the bootloader's info block.
constexpr uint16_t kValidationSignature = 0x5AC3;

}  // namespace boxvalues
