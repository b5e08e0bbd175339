/*
 * Implements the Backend over device objects attached in this process, with every member that
 * touches the lists taking mutex_. A device's index is its position among the devices currently on
 * the bus, so indexes shift when one leaves. open records the device's busEpoch, and a handle
 * stays usable only while the device is on the bus with that same epoch, so a device that left and
 * came back needs a fresh open. Bytes arrive only through write: the device's answer is appended
 * to the handle's queue, which read drains and queueLength measures.
 */
#include "inprocess_bus.h"

#include <algorithm>
#include <cstring>

#include "desktop.h"

namespace usb {
namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr uint32_t kQueueCheckWaitMs = 1;

}  // namespace

struct InProcessBus::Open {
    UsbDeviceHandle handle;
    std::shared_ptr<InProcessDevice> device;
    uint32_t epoch;
    std::vector<uint8_t> queue;
    // Kept between writes so an exchange allocates nothing.
    std::vector<uint8_t> answer;

    // Both tests are needed: a device that left and was put back on the bus has a new epoch, which
    // leaves older handles dead.
    bool alive() const { return device->onBus() && device->busEpoch() == epoch; }
};

void InProcessBus::attach(std::shared_ptr<InProcessDevice> device)
{
    std::lock_guard<std::mutex> lock(mutex_);
    devices_.push_back(std::move(device));
}

void InProcessBus::detachAll()
{
    std::lock_guard<std::mutex> lock(mutex_);
    opens_.clear();
    devices_.clear();
}

std::shared_ptr<InProcessDevice> InProcessBus::visible(uint32_t index)
{
    // The index counts down only over devices on the bus: with A on, B off, C on and index 1, A
    // turns it to 0, B is skipped without a decrement, and C is returned.
    for (const auto& device : devices_)
        if (device->onBus() && index-- == 0)
            return device;
    return nullptr;
}

InProcessBus::Open* InProcessBus::live(UsbDeviceHandle handle)
{
    // A dead handle yields null but keeps its entry; only close removes it.
    for (const auto& open : opens_)
        if (open->handle == handle)
            return open->alive() ? open.get() : nullptr;
    return nullptr;
}

int InProcessBus::deviceCount(uint32_t* count)
{
    std::lock_guard<std::mutex> lock(mutex_);
    *count = static_cast<uint32_t>(std::count_if(
        devices_.begin(), devices_.end(), [](const auto& device) { return device->onBus(); }));
    return kOk;
}

int InProcessBus::deviceString(uint32_t index, std::string* text, uint32_t option)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto device = visible(index);
    return device && device->usbString(option, text) ? kOk : kFailed;
}

int InProcessBus::open(uint32_t index, UsbDeviceHandle* handle)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto device = visible(index);
    if (!device)
        return kFailed;
    // Only live handles block a second open, so one left behind by an earlier epoch does not keep
    // a returned device from being opened.
    const bool held = std::any_of(opens_.begin(), opens_.end(), [&device](const auto& open) {
        return open->device == device && open->alive();
    });
    if (held || !device->open())
        return kFailed;
    // The epoch is taken at open, and handles come from a counter that only grows, so a closed
    // handle's number is not handed out again.
    auto open = std::make_shared<Open>(Open{nextHandle_++, device, device->busEpoch(), {}, {}});
    *handle = open->handle;
    opens_.push_back(std::move(open));
    return kOk;
}

int InProcessBus::close(UsbDeviceHandle handle)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = std::find_if(opens_.begin(), opens_.end(),
                                    [handle](const auto& open) { return open->handle == handle; });
    if (found == opens_.end())
        return kFailed;
    // The shared_ptr is copied before the erase so the Open survives long enough for alive and the
    // device's close.
    const std::shared_ptr<Open> open = *found;
    opens_.erase(found);
    // A device that has left the bus leaves nothing to close.
    if (!open->alive())
        return kOk;
    return open->device->close() ? kOk : kFailed;
}

int InProcessBus::read(UsbDeviceHandle handle, uint8_t* buffer, uint32_t wanted, uint32_t* got,
                       uint32_t timeoutMs)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Open* open = live(handle);
    if (!open)
        return kFailed;
    if (open->queue.empty()) {
        // Devices here answer only inside a write, so nothing can come now;
        // the wait still costs its time on the platform clock.
        platform::Sleep(timeoutMs);
        return kFailed;
    }
    // A partial read keeps the rest: wanting 3 bytes of a 5-byte queue copies 3, and 2 stay at the
    // front for the next read.
    const size_t count = std::min<size_t>(wanted, open->queue.size());
    std::memcpy(buffer, open->queue.data(), count);
    open->queue.erase(open->queue.begin(), open->queue.begin() + static_cast<std::ptrdiff_t>(count));
    *got = static_cast<uint32_t>(count);
    return kOk;
}

int InProcessBus::write(UsbDeviceHandle handle, const uint8_t* data, uint32_t count,
                        uint32_t* written, uint32_t)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Open* open = live(handle);
    if (!open)
        return kFailed;
    // Clearing drops the previous exchange's bytes so they are not queued twice, while the vector
    // keeps its capacity.
    open->answer.clear();
    if (!open->device->write(data, count, &open->answer))
        return kFailed;
    open->queue.insert(open->queue.end(), open->answer.begin(), open->answer.end());
    *written = count;
    return kOk;
}

int InProcessBus::flush(UsbDeviceHandle handle, bool, bool receive)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Open* open = live(handle);
    if (!open)
        return kFailed;
    // The transmit flag has nothing to clear, since write hands bytes to the device at once.
    if (receive)
        open->queue.clear();
    return kOk;
}

int InProcessBus::queueLength(UsbDeviceHandle handle, uint32_t* waiting)
{
    {
        // The lock is scoped to this block so that the sleep below runs without holding mutex_.
        std::lock_guard<std::mutex> lock(mutex_);
        Open* open = live(handle);
        // A device can make the queue check fail on purpose, and the caller then gets a failure
        // even though the handle is live.
        if (!open || open->device->queueCheckFails())
            return kFailed;
        *waiting = static_cast<uint32_t>(open->queue.size());
    }
    // Callers poll an empty queue until their time-out; devices here answer
    // only inside a write, so the millisecond that spares the core is spent
    // in full on the platform clock.
    if (*waiting == 0)
        platform::Sleep(kQueueCheckWaitMs);
    return kOk;
}

std::shared_ptr<InProcessBus> UseInProcessBus()
{
    // The bus is returned as well as installed so that the caller can attach devices to it.
    auto bus = std::make_shared<InProcessBus>();
    SetBackend(bus);
    return bus;
}

}  // namespace usb
