#pragma once
// Our own stand-in for the vendor's USB host library: the ten operations the
// programs use, each returning 0 on success and anything else on failure.
// Which devices exist is decided by the active backend (usb_backend.h).
#include <cstdint>

using UsbDeviceHandle = std::intptr_t;
constexpr UsbDeviceHandle kUsbInvalidHandle = -1;

constexpr uint32_t kUsbStringSerial = 0;
constexpr uint32_t kUsbStringProduct = 2;
constexpr uint32_t kUsbStringBufferSize = 256;

int UsbGetDeviceCount(uint32_t* count);
// Writes a zero-terminated text of at most kUsbStringBufferSize bytes.
int UsbGetDeviceString(uint32_t index, char* buffer, uint32_t option);
int UsbOpen(uint32_t index, UsbDeviceHandle* handle);
int UsbClose(UsbDeviceHandle handle);
// Returns as soon as bytes are queued (at most `wanted`), fails when the read
// time-out passes with nothing queued.
int UsbRead(UsbDeviceHandle handle, void* buffer, uint32_t wanted, uint32_t* bytesRead);
int UsbWrite(UsbDeviceHandle handle, const void* buffer, uint32_t count, uint32_t* bytesWritten);
int UsbFlushBuffers(UsbDeviceHandle handle, uint8_t flushTransmit, uint8_t flushReceive);
// Library-wide, not per handle.
int UsbSetTimeouts(uint32_t readTimeoutMs, uint32_t writeTimeoutMs);
int UsbGetTimeouts(uint32_t* readTimeoutMs, uint32_t* writeTimeoutMs);
int UsbCheckRxQueue(UsbDeviceHandle handle, uint32_t* bytesWaiting, uint32_t* queueStatus);
