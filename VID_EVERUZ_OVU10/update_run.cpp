/*
 * Runs one update: a first device search, a fixed wait, a second search, then open, load, flash
 * and start. Each step goes ahead only while UpdateOk stays 1. Once the first search has
 * succeeded, every path closes the device and paints the result and power-cycle lines.
 */
#include "update_run.h"

#include <memory>

#include "bootloader_commands.h"
#include "device_search.h"
#include "flash_sequence.h"
#include "image_load.h"
#include "platform/desktop.h"
#include "update_session.h"

namespace updater {

uint8_t UpdateOk = 0;
uint8_t AppModeFound = 0;

int UpdateThread(const PaintLineFn& paint)
{
    // Over 64 KB: kept off the worker's stack.
    auto session = std::make_unique<UpdateSession>();
    if (!FindDevice(*session)) return 1;
    platform::Sleep(kSwitchWaitMs);
    paint(10, "Updating Firmware                  ");
    paint(40, "Do NOT turn power OFF                ");
    FindDevice(*session);
    if (UpdateOk == 1) {
        OpenDevice(*session);
        // A failed open, or a device still found in application mode, ends the run as not updated.
        if (session->handle == kUsbInvalidHandle || AppModeFound != 0) UpdateOk = 0;
    }
    if (UpdateOk == 1) LoadFirmwareImage(*session);
    if (UpdateOk == 1) ConfirmAndFlash(*session);
    if (UpdateOk == 1 && !StartApplication(*session)) platform::OwnerlessWarning("Error Resetting Firmware");
    CloseDevice(*session);
    paint(10, UpdateOk == 1 ? "Firmware update ok           " : "Firmware  not updated            ");
    paint(40, "You must power cycle your unit                       ");
    return 0;
}

}  // namespace updater
