#pragma once
// The device side of the USB stand-in. The programs see the boxes plugged
// into the machine, then the device folder's sockets; tests pick their own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "usb_library.h"

namespace usb {

class Backend {
public:
    virtual ~Backend() = default;
    virtual int deviceCount(uint32_t* count) = 0;
    virtual int deviceString(uint32_t index, std::string* text, uint32_t option) = 0;
    virtual int open(uint32_t index, UsbDeviceHandle* handle) = 0;
    virtual int close(UsbDeviceHandle handle) = 0;
    virtual int read(UsbDeviceHandle handle, uint8_t* buffer, uint32_t wanted, uint32_t* got, uint32_t timeoutMs) = 0;
    virtual int write(UsbDeviceHandle handle, const uint8_t* data, uint32_t count, uint32_t* written, uint32_t timeoutMs) = 0;
    virtual int flush(UsbDeviceHandle handle, bool transmit, bool receive) = 0;
    virtual int queueLength(UsbDeviceHandle handle, uint32_t* waiting) = 0;
};

// Replaces the active backend (library time-outs are kept). Passing null
// goes back to the default: hardware devices, then the device folder's
// sockets.
void SetBackend(std::shared_ptr<Backend> backend);
Backend& ActiveBackend();

// The socket backend's device folder: $QUELTA_USB_DIR, else
// $XDG_RUNTIME_DIR/quelta-usb, else /tmp/quelta-usb-<uid>.
std::string DeviceFolder();

// A device living in this process, for tests. One write is one message from
// the host; the device answers by appending to `fromDevice`.
class InProcessDevice {
public:
    virtual ~InProcessDevice() = default;
    // False when the device has no string of that option.
    virtual bool usbString(uint32_t option, std::string* text) = 0;
    // False when the device refuses the open.
    virtual bool open() = 0;
    // False when the device does not answer the close.
    virtual bool close() = 0;
    // False for a failed write.
    virtual bool write(const uint8_t* data, size_t count, std::vector<uint8_t>* fromDevice) = 0;
    // A device may fail the host's receive-queue check (a library fault).
    virtual bool queueCheckFails() { return false; }
    // A device that restarts leaves the bus: while off the bus it is not
    // counted, and every handle opened before it left stays dead.
    virtual bool onBus() { return true; }
    // Changes each time the device leaves the bus.
    virtual uint32_t busEpoch() { return 0; }
};

class InProcessBus;
// Installs a fresh in-process bus as the active backend and returns it.
std::shared_ptr<InProcessBus> UseInProcessBus();

}  // namespace usb
