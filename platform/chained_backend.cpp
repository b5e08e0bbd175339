/*
 * Presents several backends as one numbered device list and one handle space. A global index is
 * resolved by walking the parts in order and subtracting each part's count. open issues a handle
 * of its own and records which part and which inner handle it stands for, so later calls on that
 * handle go to that part. Handles come from a counter that starts at 1 and only counts up.
 */
#include "chained_backend.h"

#include "hardware_backend.h"
#include "libusb_host.h"
#include "socket_backend.h"

namespace usb {
namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;

}  // namespace

ChainedBackend::ChainedBackend(std::vector<std::shared_ptr<Backend>> parts) : parts_(std::move(parts)) {}

// Counts are asked afresh on every call, so indexes follow devices that come and go. Example with
// parts holding 2 and 3 devices: index 3 skips the first part (index becomes 1) and lands on
// device 1 of the second. Index 5 or more returns null.
Backend* ChainedBackend::locate(uint32_t index, uint32_t* partIndex)
{
    for (const auto& part : parts_) {
        uint32_t count = 0;
        // A part that cannot count has no devices; the others still do.
        if (part->deviceCount(&count) != kOk)
            continue;
        if (index < count) {
            *partIndex = index;
            return part.get();
        }
        index -= count;
    }
    return nullptr;
}

ChainedBackend::Route ChainedBackend::route(UsbDeviceHandle handle) const
{
    const auto found = routes_.find(handle);
    // An unknown or already closed handle yields a Route with a null part, and every forwarding
    // method turns that into kFailed.
    return found == routes_.end() ? Route{} : found->second;
}

int ChainedBackend::deviceCount(uint32_t* count)
{
    uint32_t total = 0;
    for (const auto& part : parts_) {
        uint32_t partCount = 0;
        // A part whose count fails adds nothing and the total still succeeds, the same skip locate
        // makes, so both methods number devices alike.
        if (part->deviceCount(&partCount) == kOk)
            total += partCount;
    }
    *count = total;
    return kOk;
}

int ChainedBackend::deviceString(uint32_t index, std::string* text, uint32_t option)
{
    uint32_t partIndex = 0;
    Backend* part = locate(index, &partIndex);
    return part ? part->deviceString(partIndex, text, option) : kFailed;
}

int ChainedBackend::open(uint32_t index, UsbDeviceHandle* handle)
{
    uint32_t partIndex = 0;
    Backend* part = locate(index, &partIndex);
    UsbDeviceHandle inner = kUsbInvalidHandle;
    if (!part || part->open(partIndex, &inner) != kOk)
        return kFailed;
    *handle = nextHandle_++;
    routes_[*handle] = Route{part, inner};
    return kOk;
}

int ChainedBackend::close(UsbDeviceHandle handle)
{
    const Route to = route(handle);
    if (!to.part)
        return kFailed;
    // The route is dropped before the inner close, so the handle is dead even when that close
    // fails.
    routes_.erase(handle);
    return to.part->close(to.handle);
}

int ChainedBackend::read(UsbDeviceHandle handle, uint8_t* buffer, uint32_t wanted, uint32_t* got,
                         uint32_t timeoutMs)
{
    const Route to = route(handle);
    return to.part ? to.part->read(to.handle, buffer, wanted, got, timeoutMs) : kFailed;
}

int ChainedBackend::write(UsbDeviceHandle handle, const uint8_t* data, uint32_t count, uint32_t* written,
                          uint32_t timeoutMs)
{
    const Route to = route(handle);
    return to.part ? to.part->write(to.handle, data, count, written, timeoutMs) : kFailed;
}

int ChainedBackend::flush(UsbDeviceHandle handle, bool transmit, bool receive)
{
    const Route to = route(handle);
    return to.part ? to.part->flush(to.handle, transmit, receive) : kFailed;
}

int ChainedBackend::queueLength(UsbDeviceHandle handle, uint32_t* waiting)
{
    const Route to = route(handle);
    return to.part ? to.part->queueLength(to.handle, waiting) : kFailed;
}

std::shared_ptr<Backend> MakeDefaultBackend()
{
    // The order of this list sets the indexes: hardware devices first, then the socket devices.
    return std::make_shared<ChainedBackend>(std::vector<std::shared_ptr<Backend>>{
        std::make_shared<HardwareBackend>(std::make_shared<LibusbHost>(), ListedUsbIds()),
        std::make_shared<SocketBackend>()});
}

}  // namespace usb
