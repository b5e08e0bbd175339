#include "usb_transport.h"

#include <cstring>

#include "platform/desktop.h"

UsbDeviceHandle UsbHandle = kUsbInvalidHandle;
uint32_t UsbDeviceIndex = 0;
uint8_t UsbTransferActive = 0;
const char* const ApplicationSerial = "3959";

bool FindUsbDevice(std::string wanted, uint32_t& index)
{
    UsbHandle = kUsbInvalidHandle;
    uint32_t count = 0;
    if (UsbGetDeviceCount(&count) != 0)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        char serial[kUsbStringBufferSize] = {};
        if (UsbGetDeviceString(i, serial, kUsbStringSerial) != 0)
            continue;
        serial[kUsbStringBufferSize - 1] = '\0';
        if (wanted == serial) {
            index = i;
            return true;
        }
    }
    return false;
}

bool OpenUsbDevice(uint32_t index)
{
    if (UsbOpen(index, &UsbHandle) != 0) {
        platform::OwnerlessWarning("Usb device open error!");
        UsbHandle = kUsbInvalidHandle;
        return false;
    }
    return true;
}

// The handle counts as closed before the failure box shows, so that a poll
// tick delivered by the box's message loop finds no device.
void CloseUsbDevice()
{
    const UsbDeviceHandle handle = UsbHandle;
    UsbHandle = kUsbInvalidHandle;
    if (handle != kUsbInvalidHandle && UsbClose(handle) != 0)
        platform::OwnerlessWarning("Unable to close device handle!");
}

namespace {

// The library's time-outs are library-wide, so each call sets its own and
// puts back whatever was there before.
template <typename Op>
bool WithTimeouts(uint32_t readMs, uint32_t writeMs, Op op)
{
    uint32_t savedRead = 0;
    uint32_t savedWrite = 0;
    UsbGetTimeouts(&savedRead, &savedWrite);
    UsbSetTimeouts(readMs, writeMs);
    const int result = op();
    UsbSetTimeouts(savedRead, savedWrite);
    return result == 0;
}

}  // namespace

bool ReadWithTimeout(uint8_t* buffer, uint32_t count, uint32_t& bytesRead, uint32_t timeoutMs)
{
    return WithTimeouts(timeoutMs, 0, [&] { return UsbRead(UsbHandle, buffer, count, &bytesRead); });
}

bool WriteWithTimeout(const uint8_t* buffer, uint32_t count, uint32_t& bytesWritten, uint32_t timeoutMs)
{
    return WithTimeouts(0, timeoutMs, [&] { return UsbWrite(UsbHandle, buffer, count, &bytesWritten); });
}

namespace {

bool RunExchange(uint8_t* reply, const uint8_t* request, uint32_t minReplyLength, uint32_t requestLength,
                 uint32_t start)
{
    if (UsbHandle == kUsbInvalidHandle)
        return false;

    UsbFlushBuffers(UsbHandle, 1, 1);

    uint32_t written = 0;
    if (!WriteWithTimeout(request, requestLength, written, kUsbTimeoutMs))
        return false;

    bool failed = false;
    uint32_t waiting = 0;
    while (platform::GetTickCount() - start < kUsbTimeoutMs) {
        uint32_t queueStatus = 0;
        if (UsbCheckRxQueue(UsbHandle, &waiting, &queueStatus) != 0) {
            // The box's nested message loop may deliver a click that starts
            // another exchange; that one fails on its own (see UsbTransfer).
            platform::OwnerlessWarning("Error Checking RX Queue");
            failed = true;
            waiting = 0;
            continue;
        }
        if (waiting > 0)
            break;
    }
    if (failed || waiting == 0)
        return false;

    uint8_t scratch[kUsbReplySize];
    uint32_t got = 0;
    const bool readOk = ReadWithTimeout(scratch, kUsbReplySize, got, kUsbTimeoutMs);
    if (got > kUsbReplySize)
        got = kUsbReplySize;
    std::memcpy(reply, scratch, got);
    return readOk && got >= minReplyLength;
}

}  // namespace

bool UsbTransfer(uint8_t* reply, const uint8_t* request, uint32_t minReplyLength, uint32_t requestLength)
{
    // An exchange started from inside another one (through the queue-check
    // box's message loop) must neither talk to the box nor clear the outer
    // exchange's flag.
    if (UsbTransferActive)
        return false;
    const uint32_t start = platform::GetTickCount();
    UsbTransferActive = 1;
    const bool ok = RunExchange(reply, request, minReplyLength, requestLength, start);
    UsbTransferActive = 0;
    return ok;
}
