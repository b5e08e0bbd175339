#pragma once
// What the box looks like on a real USB bus. These values come from public
// descriptions of the vendor library's wire protocol; a measurement on a box
// corrects them here and nowhere else.
#include <cstdint>

namespace usb::wire_values {

// The vendor library's factory-default ids; $QUELTA_USB_IDS replaces them.
constexpr char kDefaultIds[] = "10c4:ea61";

constexpr uint8_t kInterfaceNumber = 0;
constexpr uint16_t kPacketSize = 64;       // full speed bulk

// The vendor request that switches the box's data path on (open) and off
// (close): host to device, vendor, to the device, no data stage.
constexpr uint8_t kRequestType = 0x40;
constexpr uint8_t kRequest = 0x02;
constexpr uint16_t kValueEnable = 0x0002;
constexpr uint16_t kValueDisable = 0x0004;
constexpr uint16_t kRequestIndex = 0;
constexpr uint32_t kRequestTimeoutMs = 1000;

// US English, the language of the serial-number string.
constexpr uint16_t kStringLanguage = 0x0409;

}  // namespace usb::wire_values
