#pragma once
// A USB backend whose every answer the test sets: devices and their strings,
// failing operations, and the bytes each write makes the device send back.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/usb_backend.h"

using Bytes = std::vector<uint8_t>;

struct ScriptedDevice {
    std::optional<std::string> serial;  // none: reading it fails
    bool hasProduct = true;
};

class ScriptedBus : public usb::Backend {
public:
    std::vector<ScriptedDevice> devices;
    bool countFails = false;
    bool openFails = false;
    bool flushFails = false;
    bool closeFails = false;
    bool writeFails = false;
    bool readFails = false;
    int failingChecks = 0;  // the next checks that fail; negative: all
    // The reply to each write; returns the bytes the device sends back.
    std::function<Bytes(const Bytes&)> answer = [](const Bytes&) { return Bytes{}; };

    std::vector<Bytes> writes;
    int opened = 0;
    int closed = 0;
    int checks = 0;
    std::optional<uint32_t> openIndex;

    int deviceCount(uint32_t* count) override;
    int deviceString(uint32_t index, std::string* text, uint32_t option) override;
    int open(uint32_t index, UsbDeviceHandle* handle) override;
    int close(UsbDeviceHandle handle) override;
    int read(UsbDeviceHandle handle, uint8_t* buffer, uint32_t wanted, uint32_t* got, uint32_t timeoutMs) override;
    int write(UsbDeviceHandle handle, const uint8_t* data, uint32_t count, uint32_t* written,
              uint32_t timeoutMs) override;
    int flush(UsbDeviceHandle handle, bool transmit, bool receive) override;
    int queueLength(UsbDeviceHandle handle, uint32_t* waiting) override;

private:
    std::deque<uint8_t> queue_;
};

// The nine bytes of a bootloader's info reply.
Bytes InfoReply(uint8_t major, uint8_t minor, uint16_t signature, uint8_t family);
