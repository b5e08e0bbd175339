#pragma once
// The few calls of the host's USB stack that the hardware backend makes.
// libusb_host.cpp serves them with libusb; tests script them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace usb {

enum class HostResult { Ok, NoDevice, Timeout, Stall, Busy, Access, Overflow, Failed };

struct HostDevice {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint8_t bus = 0;
    uint8_t address = 0;         // changes whenever the device comes back
    std::vector<uint8_t> ports;  // port path from the root hub
    uint8_t serialIndex = 0;     // string index of the serial number; 0: none
    std::shared_ptr<void> token;  // the host's own reference to the device
};

struct BulkEndpoints {
    uint8_t out = 0;
    uint8_t in = 0;
    uint16_t inPacketSize = 0;
};

// An opened device; destroying it closes it.
class HostLink {
public:
    virtual ~HostLink() = default;
    // The raw string descriptor, at most 255 bytes.
    virtual HostResult stringDescriptor(uint8_t index, uint16_t language, std::vector<uint8_t>* descriptor) = 0;
    // Ok with both endpoints, Failed when the interface lacks one of them.
    virtual HostResult bulkEndpoints(uint8_t interfaceNumber, BulkEndpoints* endpoints) = 0;
    // Takes the interface from a kernel driver bound to it, if any.
    virtual HostResult claimInterface(uint8_t interfaceNumber) = 0;
    // And gives it back.
    virtual HostResult releaseInterface(uint8_t interfaceNumber) = 0;
    virtual HostResult controlOut(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                                  uint32_t timeoutMs) = 0;
    // `done` holds what went through, also when the result is a failure.
    virtual HostResult bulkOut(uint8_t endpoint, const uint8_t* data, uint32_t count, uint32_t* done,
                               uint32_t timeoutMs) = 0;
    virtual HostResult bulkIn(uint8_t endpoint, uint8_t* buffer, uint32_t size, uint32_t* done,
                              uint32_t timeoutMs) = 0;
    virtual HostResult clearHalt(uint8_t endpoint) = 0;
};

class Host {
public:
    virtual ~Host() = default;
    // False when USB cannot be used on this machine; the bus order otherwise.
    virtual bool list(std::vector<HostDevice>* devices) = 0;
    virtual HostResult open(const HostDevice& device, std::unique_ptr<HostLink>* link) = 0;
};

}  // namespace usb
