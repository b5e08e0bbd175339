#pragma once
// Finding the box by its USB serial string, switching it from its
// application into its bootloader, and opening the bootloader.
#include <array>
#include <cstdint>

#include "update_session.h"

namespace updater {

constexpr char ApplicationSerial[] = "3959";
constexpr char BootloaderSerial[] = "wv3m0~";
constexpr uint32_t kBootRequestWaitMs = 100;

using BootModeRequest = std::array<uint8_t, 32>;
BootModeRequest BuildBootModeRequest();

bool FindDevice(UpdateSession& session);
bool EnterBootMode(UpdateSession& session);
bool SendBootRequest(UpdateSession& session, const BootModeRequest& request);
bool OpenDevice(UpdateSession& session);
void CountBootDevices();
bool CheckBootloader(UpdateSession& session);
// Closes `handle` if open, telling the user when that fails; closed after.
void CloseDevice(UpdateSession& session);

}  // namespace updater
