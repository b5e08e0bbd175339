// The ten operations over the active backend. One lock around the whole
// library: the firmware updater calls it from its worker thread.
#include "usb_library.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "chained_backend.h"
#include "usb_backend.h"

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;

std::mutex gMutex;
std::shared_ptr<usb::Backend> gBackend;
uint32_t gReadTimeoutMs = kUsbDefaultReadTimeoutMs;
uint32_t gWriteTimeoutMs = kUsbDefaultWriteTimeoutMs;

// Caller holds gMutex.
usb::Backend& Backend()
{
    // Made on first use, and again after `SetBackend(nullptr)`, because a null backend means the
    // default.
    if (!gBackend)
        gBackend = usb::MakeDefaultBackend();
    return *gBackend;
}

}  // namespace

namespace usb {

void SetBackend(std::shared_ptr<Backend> backend)
{
    std::lock_guard<std::mutex> lock(gMutex);
    gBackend = std::move(backend);
}

Backend& ActiveBackend()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return ::Backend();
}

}  // namespace usb

int UsbGetDeviceCount(uint32_t* count)
{
    if (!count)
        return kFailed;
    std::lock_guard<std::mutex> lock(gMutex);
    // Any nonzero result from the backend becomes `kFailed`.
    return Backend().deviceCount(count) == kOk ? kOk : kFailed;
}

int UsbGetDeviceString(uint32_t index, char* buffer, uint32_t option)
{
    if (!buffer)
        return kFailed;
    std::string text;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (Backend().deviceString(index, &text, option) != kOk)
            return kFailed;
    }
    // A text of 300 characters is cut to 255 bytes so that the terminator still fits in the
    // 256-byte buffer.
    const size_t length = std::min<size_t>(text.size(), kUsbStringBufferSize - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return kOk;
}

int UsbOpen(uint32_t index, UsbDeviceHandle* handle)
{
    if (!handle)
        return kFailed;
    *handle = kUsbInvalidHandle;
    std::lock_guard<std::mutex> lock(gMutex);
    // The handle is reset to invalid on failure too, so a backend that wrote to it before failing
    // leaves no usable-looking value.
    if (Backend().open(index, handle) == kOk)
        return kOk;
    *handle = kUsbInvalidHandle;
    return kFailed;
}

int UsbClose(UsbDeviceHandle handle)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return Backend().close(handle) == kOk ? kOk : kFailed;
}

int UsbRead(UsbDeviceHandle handle, void* buffer, uint32_t wanted, uint32_t* bytesRead)
{
    if (!buffer || !bytesRead)
        return kFailed;
    *bytesRead = 0;
    std::lock_guard<std::mutex> lock(gMutex);
    uint32_t got = 0;
    const int result =
        Backend().read(handle, static_cast<uint8_t*>(buffer), wanted, &got, gReadTimeoutMs);
    *bytesRead = std::min(got, wanted);
    return result == kOk ? kOk : kFailed;
}

int UsbWrite(UsbDeviceHandle handle, const void* buffer, uint32_t count, uint32_t* bytesWritten)
{
    if ((!buffer && count > 0) || !bytesWritten)
        return kFailed;
    *bytesWritten = 0;
    std::lock_guard<std::mutex> lock(gMutex);
    uint32_t written = 0;
    // Zero is kept as stored, so `UsbGetTimeouts` still reports it; only the value passed to the
    // backend is replaced. The read time-out is passed on as it is, 0 included.
    const uint32_t timeoutMs = gWriteTimeoutMs ? gWriteTimeoutMs : kUsbDefaultWriteTimeoutMs;
    const int result =
        Backend().write(handle, static_cast<const uint8_t*>(buffer), count, &written, timeoutMs);
    *bytesWritten = std::min(written, count);
    return result == kOk ? kOk : kFailed;
}

int UsbFlushBuffers(UsbDeviceHandle handle, uint8_t flushTransmit, uint8_t flushReceive)
{
    std::lock_guard<std::mutex> lock(gMutex);
    // Any nonzero flag counts as set.
    return Backend().flush(handle, flushTransmit != 0, flushReceive != 0) == kOk ? kOk : kFailed;
}

int UsbSetTimeouts(uint32_t readTimeoutMs, uint32_t writeTimeoutMs)
{
    std::lock_guard<std::mutex> lock(gMutex);
    gReadTimeoutMs = readTimeoutMs;
    gWriteTimeoutMs = writeTimeoutMs;
    return kOk;
}

int UsbGetTimeouts(uint32_t* readTimeoutMs, uint32_t* writeTimeoutMs)
{
    if (!readTimeoutMs || !writeTimeoutMs)
        return kFailed;
    std::lock_guard<std::mutex> lock(gMutex);
    *readTimeoutMs = gReadTimeoutMs;
    *writeTimeoutMs = gWriteTimeoutMs;
    return kOk;
}

int UsbCheckRxQueue(UsbDeviceHandle handle, uint32_t* bytesWaiting, uint32_t* queueStatus)
{
    if (!bytesWaiting || !queueStatus)
        return kFailed;
    std::lock_guard<std::mutex> lock(gMutex);
    uint32_t waiting = 0;
    if (Backend().queueLength(handle, &waiting) != kOk)
        return kFailed;
    *bytesWaiting = waiting;
    *queueStatus = waiting > 0 ? 1 : 0;
    return kOk;
}
