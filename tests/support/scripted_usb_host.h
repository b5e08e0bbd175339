/*
 * Presents scripted devices to the hardware backend as a libusb-style host. list() turns each
 * present ScriptedUsbDevice into a HostDevice whose token is the device itself, and open() casts
 * that token back and wraps it in a Link. Every Link call first checks that the device is still on
 * the bus with the epoch it had at open time, so a device that left and came back makes old links
 * fail with NoDevice. Bulk OUT data is recorded and handed to received(); any reply is cut into
 * packetSize packets that bulkIn hands out one per call. Each fault is returned once and then
 * cleared, and BoxOnUsb routes all device behaviour to a boxsim::Box.
 */
#pragma once
// A USB host stack whose devices the test scripts: what the hardware backend
// asks of libusb, answered from plain data, on the platform clock. A device
// may be driven by the simulated box (BoxOnUsb).
#include <cstdint>
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boxsim/box.h"
#include "platform/desktop.h"
#include "platform/usb_host.h"

// One control OUT setup as the host issued it; equality compares all four fields, so a test can
// compare recorded sequences.
struct ControlRequest {
    uint8_t requestType;
    uint8_t request;
    uint16_t value;
    uint16_t index;
    bool operator==(const ControlRequest& o) const
    {
        return requestType == o.requestType && request == o.request && value == o.value && index == o.index;
    }
};

class ScriptedUsbDevice {
public:
    using Bytes = std::vector<uint8_t>;
    virtual ~ScriptedUsbDevice() = default;

    // The bus side; a device driven by a model overrides these.
    virtual bool present() { return onBus; }
    // Added to baseAddress for the listed address, and captured by each Link to notice that the
    // device came back.
    virtual uint32_t epoch() { return comeBacks; }
    virtual std::optional<std::string> serialText() { return serial; }
    virtual void enabled(bool) {}
    // One bulk OUT transfer; false fails it. The answer goes into `packetsIn`.
    virtual bool received(const Bytes& data)
    {
        // With no answer nothing is queued, yet the transfer still succeeds, so the next bulkIn
        // waits out its timeout.
        if (answer)
            queueAnswer(answer(data));
        return true;
    }

    // Splits an answer into the packets the device sends.
    void queueAnswer(const Bytes& reply)
    {
        // A 150-byte reply with packetSize 64 becomes packets of 64, 64 and 22 bytes; an empty
        // reply queues nothing.
        for (size_t at = 0; at < reply.size(); at += packetSize)
            packetsIn.emplace_back(reply.begin() + at, reply.begin() + std::min(reply.size(), at + packetSize));
    }

    uint16_t vendorId = 0x10c4;
    uint16_t productId = 0xea61;
    uint8_t bus = 1;
    // With baseAddress 5 and comeBacks 2 the device is listed at address 7.
    uint8_t baseAddress = 5;  // the address grows by one each time it comes back
    std::vector<uint8_t> ports{2};
    std::optional<std::string> serial = std::string("3959");  // none: no serial descriptor
    uint16_t packetSize = 64;
    bool hasBulkIn = true;
    bool hasBulkOut = true;
    std::function<Bytes(const Bytes&)> answer;

    // Faults, each answered once and then cleared (Ok: none).
    usb::HostResult openFault = usb::HostResult::Ok;
    usb::HostResult claimFault = usb::HostResult::Ok;
    usb::HostResult controlFault = usb::HostResult::Ok;
    usb::HostResult outFault = usb::HostResult::Ok;
    usb::HostResult inFault = usb::HostResult::Ok;
    // Not reset by Take(); it applies every time inFault is set while packets are waiting.
    uint32_t inFaultBytes = 0;  // bytes of the next packet that still come with inFault
    bool onBus = true;
    uint32_t comeBacks = 0;

    // What the host did.
    std::deque<Bytes> packetsIn;  // sent by the device, not yet taken by the host
    std::vector<Bytes> packetsOut;
    std::vector<ControlRequest> controls;
    std::vector<uint32_t> inTimeouts;
    std::vector<uint8_t> clearedHalts;
    int claims = 0;
    int releases = 0;
    // Raised by each Link's constructor and lowered by its destructor, so zero means the host has
    // dropped every link.
    int linksOpen = 0;
};

class ScriptedUsbHost : public usb::Host {
public:
    std::vector<std::shared_ptr<ScriptedUsbDevice>> devices;
    bool usable = true;  // false: USB cannot start on this machine
    int listings = 0;

    // The list is cleared before the usable check, so a failing call also leaves it empty;
    // listings counts every call, failing or not.
    bool list(std::vector<usb::HostDevice>* out) override
    {
        ++listings;
        out->clear();
        if (!usable)
            return false;
        for (const auto& device : devices) {
            if (!device->present())
                continue;
            usb::HostDevice entry;
            entry.vendorId = device->vendorId;
            entry.productId = device->productId;
            entry.bus = device->bus;
            // The sum is cast to uint8_t, so it wraps past 255.
            entry.address = static_cast<uint8_t>(device->baseAddress + device->epoch());
            entry.ports = device->ports;
            // Index 3 is the only one stringDescriptor answers; 0 tells the backend there is no
            // serial descriptor.
            entry.serialIndex = device->serialText() ? 3 : 0;
            entry.token = device;
            out->push_back(entry);
        }
        return true;
    }

    usb::HostResult open(const usb::HostDevice& entry, std::unique_ptr<usb::HostLink>* link) override
    {
        // The token must come from this host's own list, since it is cast without a check.
        auto device = std::static_pointer_cast<ScriptedUsbDevice>(entry.token);
        if (!device->present())
            return usb::HostResult::NoDevice;
        if (const usb::HostResult fault = Take(device->openFault); fault != usb::HostResult::Ok)
            return fault;
        *link = std::make_unique<Link>(device);
        return usb::HostResult::Ok;
    }

private:
    static usb::HostResult Take(usb::HostResult& fault)
    {
        const usb::HostResult result = fault;
        fault = usb::HostResult::Ok;
        return result;
    }

    static constexpr uint8_t kOut = 0x01;
    static constexpr uint8_t kIn = 0x82;

    class Link : public usb::HostLink {
    public:
        // The epoch at open time; here() compares against it for the life of the link.
        explicit Link(std::shared_ptr<ScriptedUsbDevice> device) : device_(std::move(device)), epoch_(device_->epoch())
        {
            ++device_->linksOpen;
        }
        ~Link() override { --device_->linksOpen; }

        usb::HostResult stringDescriptor(uint8_t index, uint16_t language, std::vector<uint8_t>* descriptor) override
        {
            if (!here())
                return usb::HostResult::NoDevice;
            const auto text = device_->serialText();
            if (index != 3 || language != 0x0409 || !text)
                return usb::HostResult::Stall;
            // The descriptor is a length byte, type 0x03, then each character as a low byte with a
            // zero high byte; for "3959" the length is 2 + 2 * 4 = 10. Any index other than 3, any
            // language other than 0x0409, or a missing serial gives Stall.
            descriptor->assign({uint8_t(2 + 2 * text->size()), 0x03});
            for (char c : *text)
                descriptor->insert(descriptor->end(), {uint8_t(c), 0});
            return usb::HostResult::Ok;
        }
        usb::HostResult bulkEndpoints(uint8_t interfaceNumber, usb::BulkEndpoints* endpoints) override
        {
            // Answers even when the device has left, since it does not call here().
            if (interfaceNumber != 0 || !device_->hasBulkIn || !device_->hasBulkOut)
                return usb::HostResult::Failed;
            *endpoints = usb::BulkEndpoints{kOut, kIn, device_->packetSize};
            return usb::HostResult::Ok;
        }
        usb::HostResult claimInterface(uint8_t) override
        {
            if (!here())
                return usb::HostResult::NoDevice;
            if (const usb::HostResult fault = Take(device_->claimFault); fault != usb::HostResult::Ok)
                return fault;
            ++device_->claims;
            return usb::HostResult::Ok;
        }
        usb::HostResult releaseInterface(uint8_t) override
        {
            if (!here())
                return usb::HostResult::NoDevice;
            ++device_->releases;
            return usb::HostResult::Ok;
        }
        usb::HostResult controlOut(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                                   uint32_t) override
        {
            if (!here())
                return usb::HostResult::NoDevice;
            // Recorded before the fault is taken, so a failing request still shows in controls.
            device_->controls.push_back({requestType, request, value, index});
            if (const usb::HostResult fault = Take(device_->controlFault); fault != usb::HostResult::Ok)
                return fault;
            // This request with value 0x0002 turns the device on; the same request with any other
            // value turns it off.
            if (requestType == 0x40 && request == 0x02)
                device_->enabled(value == 0x0002);
            return usb::HostResult::Ok;
        }
        usb::HostResult bulkOut(uint8_t endpoint, const uint8_t* data, uint32_t count, uint32_t* done,
                                uint32_t) override
        {
            *done = 0;
            if (!here())
                return usb::HostResult::NoDevice;
            if (endpoint != kOut)
                return usb::HostResult::Failed;
            // A faulted transfer returns before it is recorded, so it is missing from packetsOut
            // and the device never sees it.
            if (const usb::HostResult fault = Take(device_->outFault); fault != usb::HostResult::Ok)
                return fault;
            device_->packetsOut.emplace_back(data, data + count);
            if (!device_->received(device_->packetsOut.back()))
                return usb::HostResult::Failed;
            *done = count;
            return usb::HostResult::Ok;
        }
        usb::HostResult bulkIn(uint8_t endpoint, uint8_t* buffer, uint32_t size, uint32_t* done,
                               uint32_t timeoutMs) override
        {
            *done = 0;
            if (!here())
                return usb::HostResult::NoDevice;
            if (endpoint != kIn)
                return usb::HostResult::Failed;
            // The timeout is recorded even when the call then fails with a fault.
            device_->inTimeouts.push_back(timeoutMs);
            if (const usb::HostResult fault = Take(device_->inFault); fault != usb::HostResult::Ok) {
                // Part of a packet may come with the fault.
                if (device_->inFaultBytes && !device_->packetsIn.empty()) {
                    auto& packet = device_->packetsIn.front();
                    *done = std::min<uint32_t>({device_->inFaultBytes, size, uint32_t(packet.size())});
                    std::copy_n(packet.begin(), *done, buffer);
                    packet.erase(packet.begin(), packet.begin() + *done);
                    if (packet.empty())
                        device_->packetsIn.pop_front();
                }
                return fault;
            }
            if (device_->packetsIn.empty()) {
                // With nothing queued the call sleeps the whole timeout on the platform clock,
                // then reports Timeout, or NoDevice if the device left meanwhile.
                platform::Sleep(timeoutMs);
                return here() ? usb::HostResult::Timeout : usb::HostResult::NoDevice;
            }
            const ScriptedUsbDevice::Bytes packet = device_->packetsIn.front();
            if (packet.size() > size)
                return usb::HostResult::Overflow;  // the packet is lost, as on a real bus
            device_->packetsIn.pop_front();
            std::copy(packet.begin(), packet.end(), buffer);
            *done = static_cast<uint32_t>(packet.size());
            return usb::HostResult::Ok;
        }
        usb::HostResult clearHalt(uint8_t endpoint) override
        {
            if (!here())
                return usb::HostResult::NoDevice;
            device_->clearedHalts.push_back(endpoint);
            return usb::HostResult::Ok;
        }

    private:
        // False once the device has left the bus or returned with a new epoch; then every call on
        // this link fails with NoDevice until the host opens it again.
        bool here() { return device_->present() && device_->epoch() == epoch_; }

        std::shared_ptr<ScriptedUsbDevice> device_;
        uint32_t epoch_;
    };
};

// The simulated box behind the scripted host: its serial string, its
// restarts and its answers are the model's.
class BoxOnUsb : public ScriptedUsbDevice {
public:
    // The inherited serial is cleared because serialText() reads the box instead.
    explicit BoxOnUsb(boxsim::Box::Clock clock = platform::GetTickCount) : box(std::move(clock)) { serial.reset(); }

    bool present() override { return box.onBus(); }
    uint32_t epoch() override { return box.busEpoch(); }
    std::optional<std::string> serialText() override
    {
        std::string text;
        // The box's string for option 0 is the serial; when the box refuses, the device has no
        // serial descriptor.
        if (!box.usbString(0, &text))
            return std::nullopt;
        return text;
    }
    void enabled(bool on) override
    {
        if (on)
            box.open();
        else
            box.close();
    }
    bool received(const Bytes& data) override
    {
        Bytes reply;
        const bool accepted = box.write(data.data(), data.size(), &reply);
        // The reply is queued even when the box refuses the write; a refusal only makes bulkOut
        // report Failed.
        queueAnswer(reply);
        return accepted;
    }

    boxsim::Box box;
};
