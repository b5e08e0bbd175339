/*
 * Serves boxes on the local USB bus through a Host interface. Devices are filtered by the
 * configured vendor and product ids, and opened by claiming an interface and sending an enable
 * control request. Each handle has a byte queue that bulk-in transfers fill one packet at a time;
 * reads drain it before touching the bus, and queue checks and flushes poll with 1 ms transfers.
 * Once a device reports it is gone, its handle fails every call except close, which then succeeds
 * without touching the bus.
 */
#include "hardware_backend.h"

#include <algorithm>

#include "desktop.h"
#include "usb_wire.h"

namespace usb {
namespace {

using namespace wire_values;

constexpr int kOk = 0;
constexpr int kFailed = 1;
// A queue check takes in only what the device has already sent.
constexpr uint32_t kQueueCheckMs = 1;
// A flush drops what is in flight, but never waits on a device that keeps
// sending.
constexpr int kFlushDrainTransfers = 16;

bool SameDevice(const HostDevice& a, const HostDevice& b)
{
    // Identity is bus and address, not serial: a box plugged back in at a new address counts as a
    // different device.
    return a.bus == b.bus && a.address == b.address;
}

// "3-1.4": bus 3, port 4 of the hub on port 1.
std::string BusPlace(const HostDevice& device)
{
    // A device with no ports listed gives just the bus number, such as "3".
    std::string place = std::to_string(device.bus);
    for (size_t i = 0; i < device.ports.size(); ++i)
        place += (i == 0 ? "-" : ".") + std::to_string(device.ports[i]);
    return place;
}

}  // namespace

bool AsciiFromStringDescriptor(const std::vector<uint8_t>& descriptor, std::string* text)
{
    constexpr uint8_t kStringDescriptorType = 0x03;
    // Byte 0 is the descriptor's length and byte 1 its type. The length is clipped to the bytes
    // actually received, and the UTF-16LE units are read from byte 2 on. A length of 10 gives four
    // units at bytes 2, 4, 6 and 8. An odd last byte is dropped, and units above ASCII become '?'.
    if (descriptor.size() < 2 || descriptor[0] < 2 || descriptor[1] != kStringDescriptorType)
        return false;
    const size_t length = std::min<size_t>(descriptor[0], descriptor.size());
    text->clear();
    for (size_t i = 2; i + 1 < length; i += 2) {
        const uint16_t unit = static_cast<uint16_t>(descriptor[i] | descriptor[i + 1] << 8);
        // The text ends at the first NUL, as the caller's C string would:
        // devices that pad their serial with NULs are common, and "3959"
        // padded so must still be found as "3959".
        if (unit == 0)
            break;
        text->push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    }
    return true;
}

HardwareBackend::HardwareBackend(std::shared_ptr<Host> host, std::vector<UsbId> ids)
    : host_(std::move(host)), ids_(std::move(ids))
{
}

std::vector<HostDevice> HardwareBackend::listed()
{
    std::vector<HostDevice> devices;
    // No ids: the machine's USB stays untouched.
    if (ids_.empty() || !host_->list(&devices))
        return {};
    // remove_if keeps the host's order for the devices that remain, and that order sets the
    // indexes.
    devices.erase(std::remove_if(devices.begin(), devices.end(),
                                 [this](const HostDevice& device) {
                                     return std::find(ids_.begin(), ids_.end(),
                                                      UsbId{device.vendorId, device.productId})
                                         == ids_.end();
                                 }),
                  devices.end());
    return devices;
}

HardwareBackend::Open* HardwareBackend::live(UsbDeviceHandle handle)
{
    const auto found = opens_.find(handle);
    if (found == opens_.end() || found->second.gone)
        return nullptr;
    return &found->second;
}

HostResult HardwareBackend::settle(Open& open, HostResult result, uint8_t endpoint)
{
    // After a stall the endpoint's halt is cleared. The stall is still returned, so the caller
    // fails this call; only a clear that finds no device marks the handle gone.
    if (result == HostResult::Stall && open.link->clearHalt(endpoint) == HostResult::NoDevice)
        open.gone = true;
    if (result == HostResult::NoDevice)
        open.gone = true;
    return result;
}

HostResult HardwareBackend::takeIn(Open& open, uint32_t timeoutMs)
{
    uint32_t done = 0;
    const HostResult result = open.link->bulkIn(open.endpoints.in, open.packet.data(),
                                                static_cast<uint32_t>(open.packet.size()), &done,
                                                std::max<uint32_t>(timeoutMs, 1));
    // Clipped to the packet buffer before copying. Bytes received by a transfer that then failed
    // are still queued.
    done = std::min<uint32_t>(done, static_cast<uint32_t>(open.packet.size()));
    open.queue.insert(open.queue.end(), open.packet.begin(), open.packet.begin() + done);
    return settle(open, result, open.endpoints.in);
}

int HardwareBackend::deviceCount(uint32_t* count)
{
    *count = static_cast<uint32_t>(listed().size());
    return kOk;
}

int HardwareBackend::deviceString(uint32_t index, std::string* text, uint32_t option)
{
    const std::vector<HostDevice> devices = listed();
    if (index >= devices.size())
        return kFailed;
    const HostDevice& device = devices[index];
    // The product string is the device's bus place, such as "3-1.4", not its descriptor. The
    // serial is read over a link opened just for this call and closed when it ends. A serial index
    // of 0 means the device has no serial, and the call fails.
    if (option == kUsbStringProduct) {
        *text = BusPlace(device);
        return kOk;
    }
    if (option != kUsbStringSerial || device.serialIndex == 0)
        return kFailed;
    std::unique_ptr<HostLink> link;
    std::vector<uint8_t> descriptor;
    if (host_->open(device, &link) != HostResult::Ok || !link
        || link->stringDescriptor(device.serialIndex, kStringLanguage, &descriptor) != HostResult::Ok)
        return kFailed;
    return AsciiFromStringDescriptor(descriptor, text) ? kOk : kFailed;
}

int HardwareBackend::open(uint32_t index, UsbDeviceHandle* handle)
{
    const std::vector<HostDevice> devices = listed();
    if (index >= devices.size())
        return kFailed;
    const HostDevice& device = devices[index];
    // Only one live handle per device: a second open of the same bus and address fails until the
    // first is closed or its device has gone. Gone handles stay in opens_ until closed.
    const bool held = std::any_of(opens_.begin(), opens_.end(), [&device](const auto& open) {
        return !open.second.gone && SameDevice(open.second.device, device);
    });
    if (held)
        return kFailed;
    std::unique_ptr<HostLink> link;
    BulkEndpoints endpoints;
    if (host_->open(device, &link) != HostResult::Ok || !link
        || link->bulkEndpoints(kInterfaceNumber, &endpoints) != HostResult::Ok
        || link->claimInterface(kInterfaceNumber) != HostResult::Ok)
        return kFailed;
    // A failed enable undoes the claim; the link itself closes when it goes out of scope.
    if (link->controlOut(kRequestType, kRequest, kValueEnable, kRequestIndex, kRequestTimeoutMs)
        != HostResult::Ok) {
        link->releaseInterface(kInterfaceNumber);
        return kFailed;
    }
    Open open;
    open.device = device;
    open.link = std::move(link);
    open.endpoints = endpoints;
    // The packet buffer takes the IN endpoint's reported size, or kPacketSize when it reports 0.
    open.packet.resize(endpoints.inPacketSize ? endpoints.inPacketSize : kPacketSize);
    *handle = nextHandle_++;
    opens_.emplace(*handle, std::move(open));
    return kOk;
}

int HardwareBackend::close(UsbDeviceHandle handle)
{
    const auto found = opens_.find(handle);
    if (found == opens_.end())
        return kFailed;
    // Moved out and erased first, so the handle is invalid whatever the steps below return.
    const Open open = std::move(found->second);
    opens_.erase(found);
    // A device that has left the bus leaves nothing to close.
    if (open.gone)
        return kOk;
    const HostResult disabled =
        open.link->controlOut(kRequestType, kRequest, kValueDisable, kRequestIndex, kRequestTimeoutMs);
    const HostResult released = open.link->releaseInterface(kInterfaceNumber);
    // A device that leaves during the close counts as closed; otherwise both the disable and the
    // release must succeed.
    if (disabled == HostResult::NoDevice || released == HostResult::NoDevice)
        return kOk;
    return disabled == HostResult::Ok && released == HostResult::Ok ? kOk : kFailed;
}

int HardwareBackend::read(UsbDeviceHandle handle, uint8_t* buffer, uint32_t wanted, uint32_t* got,
                          uint32_t timeoutMs)
{
    Open* open = live(handle);
    if (!open)
        return kFailed;
    const uint32_t start = platform::GetTickCount();
    uint32_t remaining = timeoutMs;
    // Waits only while nothing is queued, and returns any bytes that came with an error. Example:
    // with a 100 ms time-out, a zero-length packet after 30 ms leaves 70 ms for the next transfer.
    // Unsigned subtraction keeps elapsed right across a tick wrap.
    while (open->queue.empty()) {
        if (takeIn(*open, remaining) != HostResult::Ok && open->queue.empty())
            return kFailed;
        // A zero-length packet: wait on for what is left of the time-out.
        const uint32_t elapsed = platform::GetTickCount() - start;
        if (open->queue.empty() && elapsed >= timeoutMs)
            return kFailed;
        remaining = timeoutMs - std::min(elapsed, timeoutMs);
    }
    // Returns as soon as anything is queued, up to `wanted` bytes; the rest stays for the next
    // read or queueLength.
    const size_t count = std::min<size_t>(wanted, open->queue.size());
    std::copy_n(open->queue.begin(), count, buffer);
    open->queue.erase(open->queue.begin(), open->queue.begin() + static_cast<std::ptrdiff_t>(count));
    *got = static_cast<uint32_t>(count);
    return kOk;
}

int HardwareBackend::write(UsbDeviceHandle handle, const uint8_t* data, uint32_t count, uint32_t* written,
                           uint32_t timeoutMs)
{
    Open* open = live(handle);
    if (!open)
        return kFailed;
    uint32_t done = 0;
    const HostResult result =
        settle(*open, open->link->bulkOut(open->endpoints.out, data, count, &done, std::max<uint32_t>(timeoutMs, 1)),
               open->endpoints.out);
    *written = std::min(done, count);
    return result == HostResult::Ok && done == count ? kOk : kFailed;
}

// Only the receive side does anything.
int HardwareBackend::flush(UsbDeviceHandle handle, bool, bool receive)
{
    // Writes are synchronous: nothing waits on the host side to be sent.
    Open* open = live(handle);
    if (!open)
        return kFailed;
    if (!receive)
        return kOk;
    // At most 16 transfers of 1 ms each, stopping at the first time-out, which means nothing more
    // is pending. The queue is cleared on every path out, including when all 16 transfers brought
    // data.
    for (int i = 0; i < kFlushDrainTransfers; ++i) {
        const HostResult result = takeIn(*open, kQueueCheckMs);
        if (result == HostResult::Timeout)
            break;
        if (result != HostResult::Ok) {
            open->queue.clear();
            return kFailed;
        }
    }
    open->queue.clear();
    return kOk;
}

int HardwareBackend::queueLength(UsbDeviceHandle handle, uint32_t* waiting)
{
    Open* open = live(handle);
    if (!open)
        return kFailed;
    // One 1 ms transfer adds at most one packet. The count includes bytes queued earlier, and a
    // time-out here is not an error.
    const HostResult result = takeIn(*open, kQueueCheckMs);
    if (result != HostResult::Ok && result != HostResult::Timeout)
        return kFailed;
    *waiting = static_cast<uint32_t>(open->queue.size());
    return kOk;
}

}  // namespace usb
