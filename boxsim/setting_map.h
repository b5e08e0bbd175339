#pragma once
// Where the firmware keeps each single setting written with 10 04 E0 id value.
#include <cstdint>

namespace boxsim {

constexpr uint8_t kHotPlugSetting = 62;
constexpr uint8_t kFactoryResetSetting = 63;

// The settings-block byte of a stored setting, or -1 when the id names none
// (the two commands above and the ids the firmware does not know).
int BlockByteOfSetting(uint8_t settingId);

}  // namespace boxsim
