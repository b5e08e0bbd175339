/*
 * Adapts libusb-1.0 to the Host and HostLink interfaces. LibusbHost starts one libusb context at
 * its first listing, and open fails until then. list turns each device into a HostDevice whose
 * token holds its own reference to the libusb_device, dropped when the last copy goes. open turns
 * a token into a LibusbLink, which owns the device handle and closes it when destroyed. Every
 * libusb code passes through FromLibusb, so callers only see HostResult values.
 */
#include "libusb_host.h"

#include <libusb.h>

#include <algorithm>
#include <climits>

namespace usb {
namespace {

HostResult FromLibusb(int code)
{
    // libusb returns byte counts and lengths as non-negative values, so all of them mean success;
    // negative codes that are not listed become Failed.
    if (code >= 0)
        return HostResult::Ok;
    switch (code) {
    case LIBUSB_ERROR_NO_DEVICE: return HostResult::NoDevice;
    case LIBUSB_ERROR_TIMEOUT: return HostResult::Timeout;
    case LIBUSB_ERROR_PIPE: return HostResult::Stall;
    case LIBUSB_ERROR_BUSY: return HostResult::Busy;
    case LIBUSB_ERROR_ACCESS: return HostResult::Access;
    case LIBUSB_ERROR_OVERFLOW: return HostResult::Overflow;
    default: return HostResult::Failed;
    }
}

// libusb takes 0 as "wait for ever".
unsigned int Bounded(uint32_t timeoutMs)
{
    // A time-out of 0 becomes 1 ms, so the call polls briefly instead of blocking; every other
    // value passes through unchanged.
    return std::max<uint32_t>(timeoutMs, 1);
}

class LibusbLink : public HostLink {
public:
    explicit LibusbLink(libusb_device_handle* handle) : handle_(handle) {}
    ~LibusbLink() override { libusb_close(handle_); }
    LibusbLink(const LibusbLink&) = delete;
    LibusbLink& operator=(const LibusbLink&) = delete;

    HostResult stringDescriptor(uint8_t index, uint16_t language, std::vector<uint8_t>* descriptor) override
    {
        // 255 bytes is the most a descriptor's one-byte length field can state.
        unsigned char buffer[255];
        const int length = libusb_get_string_descriptor(handle_, index, language, buffer, sizeof buffer);
        if (length < 0)
            return FromLibusb(length);
        descriptor->assign(buffer, buffer + length);
        return HostResult::Ok;
    }

    HostResult bulkEndpoints(uint8_t interfaceNumber, BulkEndpoints* endpoints) override
    {
        libusb_config_descriptor* config = nullptr;
        const int result = libusb_get_active_config_descriptor(libusb_get_device(handle_), &config);
        if (result < 0)
            return FromLibusb(result);
        BulkEndpoints found;
        bool hasIn = false;
        bool hasOut = false;
        // Only alternate setting 0 of the interface with the wanted number is searched; the first
        // bulk IN and the first bulk OUT endpoint win, and endpoints of other transfer types are
        // skipped.
        for (int i = 0; i < config->bNumInterfaces; ++i) {
            const libusb_interface& interface = config->interface[i];
            if (interface.num_altsetting < 1 || interface.altsetting[0].bInterfaceNumber != interfaceNumber)
                continue;
            const libusb_interface_descriptor& setting = interface.altsetting[0];
            for (int e = 0; e < setting.bNumEndpoints; ++e) {
                const libusb_endpoint_descriptor& endpoint = setting.endpoint[e];
                if ((endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK)
                    continue;
                if ((endpoint.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN && !hasIn) {
                    found.in = endpoint.bEndpointAddress;
                    // The low 11 bits are the packet size: 0x0200 gives 512, and 0x1400 gives
                    // 0x400, that is 1024.
                    found.inPacketSize = endpoint.wMaxPacketSize & 0x7FF;
                    hasIn = true;
                } else if ((endpoint.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_OUT && !hasOut) {
                    found.out = endpoint.bEndpointAddress;
                    hasOut = true;
                }
            }
        }
        // The descriptor is freed before the check so that both the success and the failure path
        // release it.
        libusb_free_config_descriptor(config);
        // Both directions are required; when either is missing, *endpoints is left untouched.
        if (!hasIn || !hasOut)
            return HostResult::Failed;
        *endpoints = found;
        return HostResult::Ok;
    }

    HostResult claimInterface(uint8_t interfaceNumber) override
    {
        // Not every platform can detach; claiming then tells.
        libusb_set_auto_detach_kernel_driver(handle_, 1);
        return FromLibusb(libusb_claim_interface(handle_, interfaceNumber));
    }

    HostResult releaseInterface(uint8_t interfaceNumber) override
    {
        return FromLibusb(libusb_release_interface(handle_, interfaceNumber));
    }

    HostResult controlOut(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                          uint32_t timeoutMs) override
    {
        // A control transfer with no data stage: the buffer is null and the length is 0.
        return FromLibusb(
            libusb_control_transfer(handle_, requestType, request, value, index, nullptr, 0, Bounded(timeoutMs)));
    }

    HostResult bulkOut(uint8_t endpoint, const uint8_t* data, uint32_t count, uint32_t* done,
                       uint32_t timeoutMs) override
    {
        // One libusb call serves both directions and takes a non-const buffer; the endpoint
        // address picks the direction.
        return bulk(endpoint, const_cast<uint8_t*>(data), count, done, timeoutMs);
    }

    HostResult bulkIn(uint8_t endpoint, uint8_t* buffer, uint32_t size, uint32_t* done, uint32_t timeoutMs) override
    {
        return bulk(endpoint, buffer, size, done, timeoutMs);
    }

    HostResult clearHalt(uint8_t endpoint) override { return FromLibusb(libusb_clear_halt(handle_, endpoint)); }

private:
    HostResult bulk(uint8_t endpoint, uint8_t* data, uint32_t count, uint32_t* done, uint32_t timeoutMs)
    {
        *done = 0;
        // A length above INT_MAX cannot be passed as libusb's int, so it is refused before any
        // transfer, with done at 0.
        if (count > INT_MAX)
            return HostResult::Failed;
        int transferred = 0;
        const int result =
            libusb_bulk_transfer(handle_, endpoint, data, static_cast<int>(count), &transferred, Bounded(timeoutMs));
        // Bytes moved before a time-out or a failure are reported too.
        *done = static_cast<uint32_t>(std::max(transferred, 0));
        return FromLibusb(result);
    }

    libusb_device_handle* handle_;
};

}  // namespace

LibusbHost::~LibusbHost()
{
    // libusb_exit runs only when libusb_init succeeded, because a failed init leaves context_
    // null.
    if (context_)
        libusb_exit(context_);
}

bool LibusbHost::started()
{
    // tried_ makes initialisation one-shot: after a failed init, libusb_init is not called again
    // and every later list returns false.
    if (!tried_) {
        tried_ = true;
        if (libusb_init(&context_) != LIBUSB_SUCCESS)
            context_ = nullptr;
    }
    return context_ != nullptr;
}

bool LibusbHost::list(std::vector<HostDevice>* devices)
{
    // Clearing the list first means a failure always leaves it empty.
    devices->clear();
    if (!started())
        return false;
    libusb_device** all = nullptr;
    const ssize_t count = libusb_get_device_list(context_, &all);
    if (count < 0)
        return false;
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor;
        // A device whose descriptor cannot be read is skipped, and the rest of the list still
        // counts.
        if (libusb_get_device_descriptor(all[i], &descriptor) != LIBUSB_SUCCESS)
            continue;
        HostDevice device;
        device.vendorId = descriptor.idVendor;
        device.productId = descriptor.idProduct;
        device.bus = libusb_get_bus_number(all[i]);
        device.address = libusb_get_device_address(all[i]);
        uint8_t ports[8];
        // The port path is kept only when the depth is positive; on an error or a depth of 0,
        // ports stays empty.
        const int depth = libusb_get_port_numbers(all[i], ports, sizeof ports);
        if (depth > 0)
            device.ports.assign(ports, ports + depth);
        device.serialIndex = descriptor.iSerialNumber;
        // The extra reference lets the token outlive libusb_free_device_list below; the deleter
        // drops that reference again.
        device.token = std::shared_ptr<void>(libusb_ref_device(all[i]),
                                             [](void* d) { libusb_unref_device(static_cast<libusb_device*>(d)); });
        devices->push_back(std::move(device));
    }
    // The 1 unreferences every listed device, and those held by tokens survive on their own
    // reference.
    libusb_free_device_list(all, 1);
    return true;
}

HostResult LibusbHost::open(const HostDevice& device, std::unique_ptr<HostLink>* link)
{
    // With no context (list never ran, or init failed) or an empty token, libusb is not called at
    // all.
    if (!context_ || !device.token)
        return HostResult::Failed;
    libusb_device_handle* handle = nullptr;
    const int result = libusb_open(static_cast<libusb_device*>(device.token.get()), &handle);
    if (result != LIBUSB_SUCCESS)
        return FromLibusb(result);
    *link = std::make_unique<LibusbLink>(handle);
    return HostResult::Ok;
}

}  // namespace usb
