#pragma once
// The state of one update run and the two flags that a run shares with the
// program. A run owns its session; nothing else touches it.
#include <array>
#include <cstdint>
#include <string>

#include "platform/usb_library.h"

namespace updater {

constexpr uint32_t kPageSize = 512;
constexpr uint32_t kPageCount = 126;
constexpr uint32_t kImageSize = kPageSize * kPageCount;  // 0x0000 to 0xFBFF
constexpr uint32_t kFirstAppPage = 10;

struct BootloaderInfo {
    uint8_t appVersionMajor = 0;
    uint8_t appVersionMinor = 0;
    uint16_t signature = 0;
    uint8_t familyCode = 0;
};

struct UpdateSession {
    UsbDeviceHandle handle = kUsbInvalidHandle;
    std::string bootSerial;
    BootloaderInfo info;
    std::array<uint8_t, kImageSize> image{};
    std::array<uint8_t, kPageCount> pageFlags{};
    uint8_t lastAppPage = 0;
    uint8_t imageDeviceCode = 0;
    uint8_t imageVersionMajor = 0;
    uint8_t imageVersionMinor = 0;
};

// Written only by the one worker that runs at a time.
extern uint8_t UpdateOk;
extern uint8_t AppModeFound;

}  // namespace updater
