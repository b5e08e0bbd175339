/*
 * Simulates the bootloader over a 64 KiB flash image. handle dispatches on a request's first byte.
 * Erasing and writing need the keys from command 06 and a page picked by command 01, and the
 * second half-write reports that page's CRC. The last bytes of page 29 hold the version and
 * signature that info reports and firmwareText checks. A per-command fault switch can replace any
 * answer with a bare status byte.
 */
#include "bootloader.h"

#include <algorithm>
#include <cstdio>

#include "VID_EVERUZ_OVU10/box_values.h"

namespace boxsim {
namespace {

constexpr uint8_t kGood = 0x00;
constexpr uint8_t kRefused = 0x01;
// 256 bytes: each page is written as half 0 and half 1.
constexpr size_t kHalf = Bootloader::kPageSize / 2;

}  // namespace

bool Bootloader::handle(const uint8_t* data, size_t size, std::vector<uint8_t>* reply)
{
    if (size == 0) return false;
    const uint8_t command = data[0];
    auto fault = statusFaults_.find(command);
    // The skip count drops on every request of that command. With skip 2 the first two requests
    // pass, and the third and every later one get only the fault status, with the command left
    // undone.
    if (fault != statusFaults_.end() && fault->second.skip-- <= 0) {
        reply->push_back(fault->second.status);
        return false;
    }
    switch (command) {
    case 0x00:
        info(reply);
        return false;
    case 0x01:
        reply->push_back(select(data, size));
        return false;
    case 0x02:
        reply->push_back(erase());
        return false;
    case 0x03: {
        const uint8_t status = writeHalf(data, size);
        reply->push_back(status);
        if (status != kGood) return false;
        // A good write answers the status and a second 00. Only half 1 adds the CRC of the whole
        // selected page, high byte first, with its low bit flipped while spoilCrc is on.
        reply->push_back(kGood);
        if (data[1] == 1) {
            const uint16_t crc = pageCrc(static_cast<size_t>(page_)) ^ (spoilCrc_ ? 1 : 0);
            reply->push_back(static_cast<uint8_t>(crc >> 8));
            reply->push_back(static_cast<uint8_t>(crc & 0xFF));
        }
        return false;
    }
    case 0x05:
        // Nothing is sent back; Box restarts into the application when this returns true.
        return true;
    case 0x06:
        if (size != 3) {
            reply->push_back(kRefused);
            return false;
        }
        // Any two bytes are stored, but erase, write and signature work only once they are A5 F1.
        keys_ = {data[1], data[2]};
        reply->push_back(kGood);
        return false;
    case 0x07:
        reply->push_back(writeSignature(data, size));
        return false;
    default:
        return false;  // unknown commands go unanswered
    }
}

// The bootloader's own pages and anything past the application stay shut.
uint8_t Bootloader::select(const uint8_t* data, size_t size)
{
    if (size != 2 || data[1] < kFirstAppPage || data[1] > kLastAppPage) return kRefused;
    page_ = data[1];
    return kGood;
}

uint8_t Bootloader::erase()
{
    // Refused until the keys are right and a page is selected; the whole 512-byte page becomes
    // 0xFF.
    if (!keysSet() || page_ < 0) return kRefused;
    std::fill_n(flash_.begin() + static_cast<std::ptrdiff_t>(page_ * kPageSize), kPageSize, 0xFF);
    return kGood;
}

// Flash only clears bits: a write over unerased bytes ANDs into them.
uint8_t Bootloader::writeHalf(const uint8_t* data, size_t size)
{
    if (size != 2 + kHalf || data[1] > 1 || !keysSet() || page_ < 0) return kRefused;
    uint8_t* at = flash_.data() + page_ * kPageSize + data[1] * kHalf;
    for (size_t i = 0; i < kHalf; ++i) at[i] &= data[2 + i];
    return kGood;
}

uint8_t Bootloader::writeSignature(const uint8_t* data, size_t size)
{
    if (size != 3 || !keysSet()) return kRefused;
    // The request carries the signature low byte first: 07 lo hi puts hi at identity+3 and lo at
    // identity+4, the big-endian order firmwareText reads.
    flash_[identity() + 3] &= data[2];
    flash_[identity() + 4] &= data[1];
    return kGood;
}

void Bootloader::info(std::vector<uint8_t>* reply) const
{
    // Nine bytes: four of bootloader version, the four image bytes after the first at identity,
    // then the family code.
    const uint8_t* id = flash_.data() + identity();
    // Bytes 0 to 3: the bootloader's own version, which the host ignores.
    const uint8_t bytes[9] = {0x01, 0x20, 0x00, 0x00, id[1], id[2], id[3], id[4], kFamilyCode};
    reply->insert(reply->end(), bytes, bytes + sizeof bytes);
}

// CRC-16/KERMIT, computed here on its own so that the updater's is checked
// against a second one.
uint16_t Bootloader::pageCrc(size_t page) const
{
    uint16_t crc = 0;
    for (size_t i = page * kPageSize; i < (page + 1) * kPageSize; ++i) {
        crc ^= flash_[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0x8408) : crc >> 1;
    }
    return crc;
}

bool Bootloader::firmwareText(std::string* text) const
{
    const uint8_t* id = flash_.data() + identity();
    // Valid only when bytes 3 and 4 at identity, read big-endian, equal the signature; version
    // bytes 1 and 5 then give "FW: 1.05".
    if ((id[3] << 8 | id[4]) != boxvalues::kValidationSignature) return false;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "FW: %u.%02u", id[1], id[2]);
    *text = buffer;
    return true;
}

void Bootloader::failStatus(uint8_t command, uint8_t status, int skip)
{
    statusFaults_[command] = {status, skip};
}

void Bootloader::clearFaults()
{
    statusFaults_.clear();
    // Turns CRC spoiling off too, not only the status faults.
    spoilCrc_ = false;
}

}  // namespace boxsim
