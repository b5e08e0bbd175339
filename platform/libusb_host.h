#pragma once
// The Host of real USB devices, over libusb-1.0. libusb starts at the first
// listing; when it cannot start (no USB on the machine) the bus is empty.
#include "usb_host.h"

struct libusb_context;

namespace usb {

class LibusbHost : public Host {
public:
    LibusbHost() = default;
    ~LibusbHost() override;
    LibusbHost(const LibusbHost&) = delete;
    LibusbHost& operator=(const LibusbHost&) = delete;

    bool list(std::vector<HostDevice>* devices) override;
    HostResult open(const HostDevice& device, std::unique_ptr<HostLink>* link) override;

private:
    bool started();

    libusb_context* context_ = nullptr;
    bool tried_ = false;
};

}  // namespace usb
