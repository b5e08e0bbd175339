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

// The time-outs every program starts with. A read waits at most the read
// time-out for a first byte (0: no wait); a write waits at most the write
// time-out for the device to take the bytes (0: the default).
constexpr uint32_t kUsbDefaultReadTimeoutMs = 1000;
constexpr uint32_t kUsbDefaultWriteTimeoutMs = 1000;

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
// The queue status is 0 when the queue is empty, 1 when bytes are waiting.
int UsbCheckRxQueue(UsbDeviceHandle handle, uint32_t* bytesWaiting, uint32_t* queueStatus);
