#pragma once
// The default backend: every Unix socket `*.sock` in DeviceFolder() is an
// attached device. Called only under the library's lock.
#include <map>
#include <memory>
#include <string>

#include "socket_connection.h"
#include "usb_backend.h"

namespace usb {

class SocketBackend : public Backend {
public:
    int deviceCount(uint32_t* count) override;
    int deviceString(uint32_t index, std::string* text, uint32_t option) override;
    int open(uint32_t index, UsbDeviceHandle* handle) override;
    int close(UsbDeviceHandle handle) override;
    int read(UsbDeviceHandle handle, uint8_t* buffer, uint32_t wanted, uint32_t* got, uint32_t timeoutMs) override;
    int write(UsbDeviceHandle handle, const uint8_t* data, uint32_t count, uint32_t* written, uint32_t timeoutMs) override;
    int flush(UsbDeviceHandle handle, bool transmit, bool receive) override;
    int queueLength(UsbDeviceHandle handle, uint32_t* waiting) override;

private:
    struct Open {
        std::string path;
        std::unique_ptr<SocketConnection> connection;
    };
    // Null when the handle is unknown or its connection has ended.
    SocketConnection* live(UsbDeviceHandle handle);

    std::map<UsbDeviceHandle, Open> opens_;
    UsbDeviceHandle nextHandle_ = 1;
};

}  // namespace usb
