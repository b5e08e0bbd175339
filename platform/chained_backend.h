#pragma once
// Several backends seen as one bus: the devices of the first part come
// first, then those of the next. Called only under the library's lock.
#include <map>
#include <memory>
#include <vector>

#include "usb_backend.h"

namespace usb {

class ChainedBackend : public Backend {
public:
    explicit ChainedBackend(std::vector<std::shared_ptr<Backend>> parts);

    int deviceCount(uint32_t* count) override;
    int deviceString(uint32_t index, std::string* text, uint32_t option) override;
    int open(uint32_t index, UsbDeviceHandle* handle) override;
    int close(UsbDeviceHandle handle) override;
    int read(UsbDeviceHandle handle, uint8_t* buffer, uint32_t wanted, uint32_t* got, uint32_t timeoutMs) override;
    int write(UsbDeviceHandle handle, const uint8_t* data, uint32_t count, uint32_t* written, uint32_t timeoutMs) override;
    int flush(UsbDeviceHandle handle, bool transmit, bool receive) override;
    int queueLength(UsbDeviceHandle handle, uint32_t* waiting) override;

private:
    struct Route {
        Backend* part = nullptr;
        UsbDeviceHandle handle = kUsbInvalidHandle;
    };
    // The part that holds device `index` and its index there.
    Backend* locate(uint32_t index, uint32_t* partIndex);
    Route route(UsbDeviceHandle handle) const;

    std::vector<std::shared_ptr<Backend>> parts_;
    std::map<UsbDeviceHandle, Route> routes_;
    UsbDeviceHandle nextHandle_ = 1;
};

// The programs' backend: the boxes plugged into this machine, then the
// sockets of the device folder.
std::shared_ptr<Backend> MakeDefaultBackend();

}  // namespace usb
