#include "setting_map.h"

namespace boxsim {

int BlockByteOfSetting(uint8_t id) {
    switch (id) {
    case 25: return 0;
    case 26: return 8;
    case 27: return 9;
    case 28: return 2;
    case 29: return 10;
    case 30: return 4;
    case 31: return 11;
    case 32: return 13;
    case 33: return 12;
    case 66: return 42;
    case 67: return 43;
    case 68: return 46;
    case 69: return 47;
    case 70: return 48;
    case 71: return 49;
    case 72: return 50;
    default: break;
    }
    // 49 would land on byte 29, which the firmware does not keep.
    if (id >= 34 && id <= 59 && id != 49) return id - 20;
    return -1;
}

}  // namespace boxsim
