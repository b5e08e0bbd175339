#pragma once
// The box's bootloader: what the box runs after the boot-mode request, until
// the host asks it to start the application.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace boxsim {

class Bootloader {
public:
    static constexpr size_t kFlashSize = 0x10000;

    Bootloader() { flash_.fill(0xFF); }

    // One host write in; the bytes the bootloader sends back are appended to
    // `reply`. True when the host asked to start the application: the box
    // then leaves the bus and comes back running it.
    bool handle(const uint8_t* data, size_t size, std::vector<uint8_t>* reply);

    std::array<uint8_t, kFlashSize>& flash() { return flash_; }
    const std::array<uint8_t, kFlashSize>& flash() const { return flash_; }

private:
    std::array<uint8_t, kFlashSize> flash_;
};

}  // namespace boxsim
