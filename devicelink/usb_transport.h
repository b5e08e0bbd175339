#pragma once
// Finds and holds the one box and runs the synchronous request/reply exchange
// through which every request of the configuration program passes.
#include <cstdint>
#include <string>

#include "platform/usb_library.h"

extern UsbDeviceHandle UsbHandle;
extern uint32_t UsbDeviceIndex;
// 1 while an exchange runs; the poll timer skips its tick meanwhile.
extern uint8_t UsbTransferActive;
extern const char* const ApplicationSerial;

constexpr uint32_t kUsbReplySize = 64;
constexpr uint32_t kUsbTimeoutMs = 4000;

bool FindUsbDevice(std::string wanted, uint32_t& index);
bool OpenUsbDevice(uint32_t index);
void CloseUsbDevice();
// `reply` is the caller's kUsbReplySize-byte area.
bool UsbTransfer(uint8_t* reply, const uint8_t* request, uint32_t minReplyLength, uint32_t requestLength);
bool ReadWithTimeout(uint8_t* buffer, uint32_t count, uint32_t& bytesRead, uint32_t timeoutMs);
bool WriteWithTimeout(const uint8_t* buffer, uint32_t count, uint32_t& bytesWritten, uint32_t timeoutMs);
