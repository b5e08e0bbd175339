/*
 * Loads the carried image into the session and decides whether it fits the opened box.
 * LoadFirmwareImage resets image and pageFlags, then parses. Refusal takes the highest flagged
 * page, reads the device code and version stored in that page, and checks them against the box's
 * info and last page. Any refusal is shown and clears UpdateOk. Otherwise the image version fields
 * are left for the flash step's version question.
 */
#include "image_load.h"

#include <algorithm>

#include "bootloader_commands.h"
#include "carried_image.h"
#include "platform/desktop.h"

namespace updater {
namespace {

// The highest page must be one of these values, and 0 stands for an image with no flagged page
// above page 0.
constexpr uint8_t kAcceptedHighestPages[6] = {29, 29, 62, 124, 0, 0};
// The device code and the major and minor version sit at this offset within the highest page.
constexpr uint32_t kDeviceCodeOffset = 0x1FB;
constexpr char kNotSupported[] = "The device specified by this hex file is not supported by this bootloader!";

uint8_t HighestPage(const UpdateSession& session)
{
    // Counts down and stops at page 1, so page 0 is never examined.
    for (uint32_t page = kPageCount - 1; page >= 1; --page)
        if (session.pageFlags[page] == 1) return static_cast<uint8_t>(page);
    return 0;
}

const char* Refusal(UpdateSession& session, bool parsed)
{
    // Any parse failure is reported with this message.
    if (!parsed) return "Input file not found";
    const uint8_t highest = HighestPage(session);
    if (std::find(std::begin(kAcceptedHighestPages), std::end(kAcceptedHighestPages), highest) ==
        std::end(kAcceptedHighestPages))
        return kNotSupported;
    // Example: with 62 as the highest page, the three identity bytes start at 62 * kPageSize +
    // 0x1FB.
    const uint8_t* identity = session.image.data() + highest * kPageSize + kDeviceCodeOffset;
    session.imageDeviceCode = identity[0];
    session.imageVersionMajor = identity[1];
    session.imageVersionMinor = identity[2];
    // The code must belong to a known family before it is compared with the box.
    if (LastAppPageOfFamily(session.imageDeviceCode) == 0)
        return "The selected hex file has a device code that is not recognized by this bootloader software!";
    // The box's familyCode comes from CheckBootloader, so this check needs an opened bootloader.
    if (session.imageDeviceCode != session.info.familyCode)
        return "The device code in the hex file does not match the selected device!";
    // An image that ends short of the box's last page would be written only
    // in part, without its signature page, and still be reported as loaded.
    if (highest != session.lastAppPage) return kNotSupported;
    return nullptr;
}

}  // namespace

void CheckLoadedImage(UpdateSession& session, bool parsed)
{
    if (const char* message = Refusal(session, parsed)) {
        platform::OwnerlessWarning(message);
        UpdateOk = 0;
    }
}

void LoadFirmwareImage(UpdateSession& session)
{
    // Bytes that no record sets stay 0xFF, which is what UserAgrees treats as no version.
    session.image.fill(0xFF);
    session.pageFlags.fill(0);
    CheckLoadedImage(session, ParseEmbeddedImage(session));
}

}  // namespace updater
