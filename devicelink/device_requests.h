#pragma once
// The four basic requests of the configuration program. Each reports its own
// failure through the sink and returns false.
#include <cstdint>
#include <vector>

#include "status_message_sink.h"

// Set once start-up has loaded the controls; until then single-setting writes
// are dropped so that filling the controls sends nothing.
extern uint8_t DeviceReady;

constexpr uint8_t kOpcodeSetting = 0xE0;
constexpr uint8_t kOpcodeReadBlock = 0xE1;
constexpr uint8_t kOpcodeWriteBlock = 0xE2;
constexpr uint32_t kSettingsBlockWriteSize = 40;

bool ReadDevicePage(StatusMessageSink& sink, uint8_t page, uint8_t* reply, uint8_t count);
bool WriteDeviceValue(StatusMessageSink& sink, uint8_t settingId, uint8_t value);
bool ReadDeviceValues(StatusMessageSink& sink, uint8_t* reply, uint8_t count);
bool WriteDeviceBlock(StatusMessageSink& sink, const uint8_t* block);

// One write request with a reply of at least 2 bytes; true when the box
// echoed its opcode. The caller reports a failure in its own words.
bool TransferWrite(const uint8_t* request, uint32_t length);
inline bool TransferWrite(const std::vector<uint8_t>& request) {
    return TransferWrite(request.data(), static_cast<uint32_t>(request.size()));
}
