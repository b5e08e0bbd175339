/*
 * Scripted test backend that serves one fixed handle for every open. Each write is recorded in
 * `writes` and passed to `answer`, whose bytes fill a private queue; reads and queue checks then
 * see only that queue. Test-set flags make single operations fail, and counters record how often
 * open, close and queue checks were called.
 */
#include "scripted_bus.h"

namespace {
// Every open hands out this value, and every other operation fails for any other handle.
constexpr UsbDeviceHandle kHandle = 7;
}

int ScriptedBus::deviceCount(uint32_t* count)
{
    if (countFails) return 1;
    *count = static_cast<uint32_t>(devices.size());
    return 0;
}

int ScriptedBus::deviceString(uint32_t index, std::string* text, uint32_t option)
{
    if (index >= devices.size()) return 1;
    const ScriptedDevice& device = devices[index];
    if (option == kUsbStringProduct) {
        if (!device.hasProduct) return 1;
        *text = "product";
        return 0;
    }
    if (!device.serial) return 1;
    *text = *device.serial;
    return 0;
}

int ScriptedBus::open(uint32_t index, UsbDeviceHandle* handle)
{
    if (openFails || index >= devices.size()) return 1;
    ++opened;
    openIndex = index;
    *handle = kHandle;
    return 0;
}

int ScriptedBus::close(UsbDeviceHandle handle)
{
    if (handle != kHandle) return 1;
    ++closed;
    return closeFails ? 1 : 0;
}

int ScriptedBus::read(UsbDeviceHandle handle, uint8_t* buffer, uint32_t wanted, uint32_t* got, uint32_t)
{
    // An empty queue fails the read; the time-out argument is ignored.
    if (handle != kHandle || readFails || queue_.empty()) return 1;
    uint32_t n = 0;
    while (n < wanted && !queue_.empty()) {
        buffer[n++] = queue_.front();
        queue_.pop_front();
    }
    *got = n;
    return 0;
}

int ScriptedBus::write(UsbDeviceHandle handle, const uint8_t* data, uint32_t count, uint32_t* written, uint32_t)
{
    if (handle != kHandle || writeFails) return 1;
    writes.emplace_back(data, data + count);
    // The answer is queued only after the write is recorded, so `answer` gets exactly the bytes
    // just written.
    for (uint8_t b : answer(writes.back())) queue_.push_back(b);
    *written = count;
    return 0;
}

int ScriptedBus::flush(UsbDeviceHandle handle, bool, bool receive)
{
    if (handle != kHandle || flushFails) return 1;
    // Only the receive flag has an effect; the transmit flag is ignored.
    if (receive) queue_.clear();
    return 0;
}

int ScriptedBus::queueLength(UsbDeviceHandle handle, uint32_t* waiting)
{
    // Counted before the handle is checked, so calls with a wrong handle are counted too.
    ++checks;
    if (handle != kHandle) return 1;
    if (failingChecks != 0) {
        // A positive count drops by one per failed check; a negative one never changes, so every
        // check fails.
        if (failingChecks > 0) --failingChecks;
        return 1;
    }
    *waiting = static_cast<uint32_t>(queue_.size());
    return 0;
}

Bytes InfoReply(uint8_t major, uint8_t minor, uint16_t signature, uint8_t family)
{
    // The signature goes high byte first: 0x1E95 gives 0x1E, 0x95.
    return {0x01, 0x00, 0x00, 0x00, major, minor, static_cast<uint8_t>(signature >> 8),
            static_cast<uint8_t>(signature & 0xFF), family};
}
