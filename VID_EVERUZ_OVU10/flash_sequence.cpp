/*
 * Asks the user about odd version cases, then drives the full flash of the session's image through
 * the bootloader commands. UserAgrees compares the image version from image_load with the box
 * version from CheckBootloader. FlashImage then unlocks, erases the last page, writes and checks
 * each flagged page in turn, writes the signature, reads it back and locks again. It stops at the
 * first failure, and ConfirmAndFlash reports the outcome and clears UpdateOk on any refusal or
 * failure.
 */
#include "flash_sequence.h"

#include <cstdio>
#include <optional>

#include "VID_EVERUZ_OVU10/box_values.h"
#include "bootloader_commands.h"
#include "crc16_kermit.h"
#include "device_search.h"
#include "platform/desktop.h"
#include "question.h"

namespace updater {
namespace {

bool Fail(const char* message)
{
    platform::OwnerlessWarning(message);
    return false;
}

bool UserAgrees(const UpdateSession& session)
{
    // Version bytes that no record set stay at the 0xFF fill, so 255.255 is read as no version.
    if (session.imageVersionMajor == 0xFF && session.imageVersionMinor == 0xFF) {
        std::printf("It appears that the hex file you are trying to download does not have a valid version "
                    "number.\nAre you sure you want to proceed?");
        return AskYesNo(" ", "Error Getting Data From Hex File");
    }
    // For example, image 1.2 gives 258 and box 1.3 gives 259, so the user is asked before a
    // downgrade.
    const unsigned image = session.imageVersionMajor * 256u + session.imageVersionMinor;
    const unsigned box = session.info.appVersionMajor * 256u + session.info.appVersionMinor;
    // A box that reports 255.255 is treated as having no version, so there is nothing to protect.
    if (image >= box || box == 0xFFFF) return true;
    std::printf("It appears that you are trying to update a newer version of the firmware with an older version.\n"
                "Are you sure you want to replace device firmware version %d.%d with %d.%d?",
                session.info.appVersionMajor, session.info.appVersionMinor, session.imageVersionMajor,
                session.imageVersionMinor);
    return AskYesNo("Warning!!",
                    "It appears that you are trying to update a newer version of the firmware with an older "
                    "version.\nAre you sure you want to replace device firmware version?");
}

}  // namespace

void ConfirmAndFlash(UpdateSession& session)
{
    if (!UserAgrees(session)) {
        UpdateOk = 0;
        return;
    }
    if (FlashImage(session)) {
        platform::OwnerlessWarning("Successfully Loaded Image");
    } else {
        platform::OwnerlessWarning("Failed to Load Image Properly\nPlease Check Settings and Try Again");
        UpdateOk = 0;
    }
}

bool FlashImage(UpdateSession& session)
{
    if (session.handle == kUsbInvalidHandle || !SetFlashKeys(session, 0xA5, 0xF1))
        return Fail("Error setting Flash key codes");
    // The last application page, which the message calls the signature page, is erased before any
    // data page is written.
    if (!ErasePage(session, session.lastAppPage)) return Fail("Error erasing Validation Signature page");
    // Pages run from kFirstAppPage through lastAppPage inclusive, and only those the parse flagged
    // are written.
    for (uint32_t page = kFirstAppPage; page <= session.lastAppPage; ++page) {
        if (session.pageFlags[page] != 1) continue;
        // Starts empty, so a page whose CRC never came compares unequal to any computed value.
        std::optional<uint16_t> reported;
        if (!WritePage(session, session.image.data(), static_cast<uint8_t>(page), &reported))
            return Fail("Error Writing Page ");
        // A page whose CRC never came counts as a mismatch.
        if (reported != Crc16Kermit(session.image.data() + page * kPageSize, kPageSize))
            return Fail("CRC Mismatch on Page ");
    }
    // Written only after every page has passed its CRC check.
    if (!WriteValidationSignature(session)) return Fail("Error writing Validation Signature");
    // Reads the info block again, so the signature compared is the one the box now reports.
    if (!CheckBootloader(session) || session.info.signature != boxvalues::kValidationSignature)
        return Fail("Validation Signature Mismatch");
    // Reached only when every step before has passed.
    if (session.handle == kUsbInvalidHandle || !SetFlashKeys(session, 0x00, 0x00))
        return Fail("Error clearing Flash key codes");
    return true;
}

}  // namespace updater
