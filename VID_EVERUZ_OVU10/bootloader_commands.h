#pragma once
// The bootloader's command protocol: one write per command, then a busy wait
// of at most 100 ms for each reply part. A status byte that never comes counts
// as good; only get info shows messages of its own.
#include <cstdint>
#include <optional>

#include "update_session.h"

namespace updater {

constexpr uint8_t kCmdGetInfo = 0x00;
constexpr uint8_t kCmdSelectPage = 0x01;
constexpr uint8_t kCmdErasePage = 0x02;
constexpr uint8_t kCmdWriteHalf = 0x03;
constexpr uint8_t kCmdStartApp = 0x05;
constexpr uint8_t kCmdFlashKeys = 0x06;
constexpr uint8_t kCmdSignature = 0x07;

constexpr uint32_t kReplyWaitMs = 100;
constexpr uint32_t kInfoLength = 9;

bool GetBootloaderInfo(UpdateSession& session);
bool SelectFlashPage(UpdateSession& session, uint8_t page);
bool ErasePage(UpdateSession& session, uint8_t page);
// `crc` keeps what the caller set when the bootloader reports none.
bool WritePage(UpdateSession& session, const uint8_t* image, uint8_t page, std::optional<uint16_t>* crc);
bool SetFlashKeys(UpdateSession& session, uint8_t first, uint8_t second);
bool WriteValidationSignature(UpdateSession& session);
// The start command: no reply is awaited.
bool StartApplication(UpdateSession& session);

// 0 for a family code the updater does not know.
uint8_t LastAppPageOfFamily(uint8_t familyCode);

}  // namespace updater
