#pragma once
// The backend of boxes plugged into this machine, over a Host (libusb in the
// programs). The library-wide semantics are the socket backend's: a host-side
// receive queue per open device, a read that returns as soon as bytes are
// queued, exclusive open. Called only under the library's lock.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "usb_backend.h"
#include "usb_host.h"
#include "usb_ids.h"

namespace usb {

class HardwareBackend : public Backend {
public:
    HardwareBackend(std::shared_ptr<Host> host, std::vector<UsbId> ids);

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
        HostDevice device;
        std::unique_ptr<HostLink> link;
        BulkEndpoints endpoints;
        std::vector<uint8_t> queue;
        std::vector<uint8_t> packet;  // one bulk IN transfer, kept between reads
        bool gone = false;            // the device left the bus
    };

    // The listed devices in bus order, read afresh.
    std::vector<HostDevice> listed();
    // Null when the handle is unknown or its device has left the bus.
    Open* live(UsbDeviceHandle handle);
    // One bulk IN transfer appended to the queue; every byte that came is kept.
    HostResult takeIn(Open& open, uint32_t timeoutMs);
    // Marks a vanished device, and clears a stalled endpoint for the next call.
    HostResult settle(Open& open, HostResult result, uint8_t endpoint);

    std::shared_ptr<Host> host_;
    std::vector<UsbId> ids_;
    std::map<UsbDeviceHandle, Open> opens_;
    UsbDeviceHandle nextHandle_ = 1;
};

// The text of a string descriptor up to its first NUL, as ASCII (other
// characters become '?'); false when the bytes are no string descriptor.
bool AsciiFromStringDescriptor(const std::vector<uint8_t>& descriptor, std::string* text);

}  // namespace usb
