#pragma once
// A device for the in-process bus whose answers and faults the test sets; it
// remembers what the host sent.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/usb_backend.h"

class ScriptedDevice : public usb::InProcessDevice {
public:
    using Bytes = std::vector<uint8_t>;
    using Answer = std::function<Bytes(const Bytes& request)>;

    explicit ScriptedDevice(std::optional<std::string> serial = std::string("3959")) : serial(std::move(serial)) {}

    bool usbString(uint32_t option, std::string* text) override
    {
        if (option == kUsbStringSerial && serial)
            *text = *serial;
        else if (option == kUsbStringProduct && !product.empty())
            *text = product;
        else
            return false;
        return true;
    }
    bool open() override
    {
        if (refuseOpen)
            return false;
        ++opens;
        return true;
    }
    bool close() override
    {
        ++closes;
        return !failClose;
    }
    bool write(const uint8_t* data, size_t count, Bytes* fromDevice) override
    {
        writes.emplace_back(data, data + count);
        if (failWrite)
            return false;
        if (answer) {
            const Bytes reply = answer(writes.back());
            fromDevice->insert(fromDevice->end(), reply.begin(), reply.end());
        }
        return true;
    }
    bool queueCheckFails() override
    {
        if (failingQueueChecks == 0)
            return false;
        if (failingQueueChecks > 0)
            --failingQueueChecks;
        return true;
    }
    bool onBus() override { return bus; }
    uint32_t busEpoch() override { return epoch; }

    std::optional<std::string> serial;  // none: the string cannot be read
    std::string product;                // empty: the device has none
    Answer answer;                      // none: the device stays silent
    bool refuseOpen = false;
    bool failClose = false;
    bool failWrite = false;
    int failingQueueChecks = 0;  // the next checks that fail; negative: all
    bool bus = true;
    uint32_t epoch = 0;
    int opens = 0;
    int closes = 0;
    std::vector<Bytes> writes;
};

// The same bytes for every request.
inline ScriptedDevice::Answer Always(ScriptedDevice::Bytes reply)
{
    return [reply = std::move(reply)](const ScriptedDevice::Bytes&) { return reply; };
}

// Echoes the opcode of every request, followed by `length - 1` filler bytes.
inline ScriptedDevice::Answer EchoOf(size_t length, uint8_t filler = 0x00)
{
    return [length, filler](const ScriptedDevice::Bytes& request) {
        ScriptedDevice::Bytes reply(length, filler);
        if (length > 0 && request.size() > 2)
            reply[0] = request[2];
        return reply;
    };
}
