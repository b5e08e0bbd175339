#pragma once
// The box's bootloader: what the box runs after the boot-mode request, until
// the host asks it to start the application.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace boxsim {

class Bootloader {
public:
    static constexpr size_t kFlashSize = 0x10000;
    static constexpr size_t kPageSize = 512;
    static constexpr uint8_t kFirstAppPage = 10;
    // A family 0x81 part: its application ends with page 29, whose last five
    // bytes hold the image's family and version and the validation signature.
    static constexpr uint8_t kFamilyCode = 0x81;
    static constexpr uint8_t kLastAppPage = 29;

    Bootloader() { flash_.fill(0xFF); }

    // One host write in; the bytes the bootloader sends back are appended to
    // `reply`. True when the host asked to start the application: the box
    // then leaves the bus and comes back running it.
    bool handle(const uint8_t* data, size_t size, std::vector<uint8_t>* reply);

    std::array<uint8_t, kFlashSize>& flash() { return flash_; }
    const std::array<uint8_t, kFlashSize>& flash() const { return flash_; }
    bool keysSet() const { return keys_[0] == 0xA5 && keys_[1] == 0xF1; }

    // The firmware text that the application reports, from the version bytes
    // of the image in flash; false while the flash holds no validated image.
    bool firmwareText(std::string* text) const;

    // Fault switches. Command `command` answers `status` (not 00) and does
    // nothing, from its (skip + 1)-th request on.
    void failStatus(uint8_t command, uint8_t status, int skip = 0);
    // Every reported page CRC is off by one bit.
    void spoilCrc(bool on) { spoilCrc_ = on; }
    void clearFaults();

private:
    uint8_t select(const uint8_t* data, size_t size);
    uint8_t erase();
    uint8_t writeHalf(const uint8_t* data, size_t size);
    uint8_t writeSignature(const uint8_t* data, size_t size);
    void info(std::vector<uint8_t>* reply) const;
    uint16_t pageCrc(size_t page) const;
    size_t identity() const { return kLastAppPage * kPageSize + 0x1FB; }

    struct StatusFault {
        uint8_t status;
        int skip;
    };

    std::array<uint8_t, kFlashSize> flash_;
    std::array<uint8_t, 2> keys_{};
    int page_ = -1;
    std::map<uint8_t, StatusFault> statusFaults_;
    bool spoilCrc_ = false;
};

}  // namespace boxsim
