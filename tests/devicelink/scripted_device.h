#pragma once
// A device for the in-process bus that answers each write from a script and
// remembers what the host sent.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/usb_backend.h"

class ScriptedDevice : public usb::InProcessDevice {
public:
    using Answer = std::function<std::vector<uint8_t>(const std::vector<uint8_t>& request)>;

    explicit ScriptedDevice(std::string serial = "3959", bool serialReadable = true)
        : serial_(std::move(serial)), serialReadable_(serialReadable) {}

    bool usbString(uint32_t option, std::string* text) override
    {
        if (option != 0 || !serialReadable_)
            return false;
        *text = serial_;
        return true;
    }
    bool open() override
    {
        if (refuseOpen)
            return false;
        ++opens;
        return true;
    }
    void close() override { ++closes; }
    bool write(const uint8_t* data, size_t count, std::vector<uint8_t>* fromDevice) override
    {
        writes.emplace_back(data, data + count);
        if (failWrite)
            return false;
        if (answer) {
            const auto reply = answer(writes.back());
            fromDevice->insert(fromDevice->end(), reply.begin(), reply.end());
        }
        return true;
    }
    bool queueCheckFails() override
    {
        if (failingQueueChecks == 0)
            return false;
        --failingQueueChecks;
        return true;
    }

    // Bumped when the device leaves the bus: handles opened before are dead.
    uint32_t busEpoch() override { return epoch; }

    Answer answer;
    uint32_t epoch = 0;
    bool refuseOpen = false;
    bool failWrite = false;
    int failingQueueChecks = 0;
    int opens = 0;
    int closes = 0;
    std::vector<std::vector<uint8_t>> writes;

private:
    std::string serial_;
    bool serialReadable_;
};

// Echoes the opcode of every request, followed by `length - 1` filler bytes.
inline ScriptedDevice::Answer EchoOf(size_t length, uint8_t filler = 0x00)
{
    return [length, filler](const std::vector<uint8_t>& request) {
        std::vector<uint8_t> reply(length, filler);
        if (length > 0 && request.size() > 2)
            reply[0] = request[2];
        return reply;
    };
}
