#pragma once
// The in-process backend: devices are objects attached in this process, and
// time comes from platform::GetTickCount, so a fake clock makes a 4000 ms
// time-out cost nothing.
#include <memory>
#include <mutex>
#include <vector>

#include "usb_backend.h"

namespace usb {

class InProcessBus : public Backend {
public:
    // Index order is attach order (devices off the bus are skipped).
    void attach(std::shared_ptr<InProcessDevice> device);
    void detachAll();

    int deviceCount(uint32_t* count) override;
    int deviceString(uint32_t index, std::string* text, uint32_t option) override;
    int open(uint32_t index, UsbDeviceHandle* handle) override;
    int close(UsbDeviceHandle handle) override;
    int read(UsbDeviceHandle handle, uint8_t* buffer, uint32_t wanted, uint32_t* got, uint32_t timeoutMs) override;
    int write(UsbDeviceHandle handle, const uint8_t* data, uint32_t count, uint32_t* written, uint32_t timeoutMs) override;
    int flush(UsbDeviceHandle handle, bool transmit, bool receive) override;
    int queueLength(UsbDeviceHandle handle, uint32_t* waiting) override;

private:
    struct Open;
    std::shared_ptr<InProcessDevice> visible(uint32_t index);
    // Null when the handle is unknown or its device left the bus since.
    Open* live(UsbDeviceHandle handle);

    std::mutex mutex_;
    UsbDeviceHandle nextHandle_ = 1;
    std::vector<std::shared_ptr<InProcessDevice>> devices_;
    std::vector<std::shared_ptr<Open>> opens_;
};

}  // namespace usb
