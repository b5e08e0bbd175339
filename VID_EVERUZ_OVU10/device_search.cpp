/*
 * Finds the box among the USB devices by serial string and either opens it or asks its application
 * to restart into the bootloader. OpenDevice fills session.handle, sets the global AppModeFound
 * and, for a bootloader, reads its info through CheckBootloader. Every failure after a device is
 * chosen goes through ClosePath, so the handle is released and the device counts are printed.
 * EnterBootMode depends on OpenDevice having set AppModeFound.
 */
#include "device_search.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "VID_EVERUZ_OVU10/box_values.h"
#include "bootloader_commands.h"
#include "platform/desktop.h"

namespace updater {
namespace {

bool ReadSerial(uint32_t index, std::string* serial)
{
    char buffer[kUsbStringBufferSize] = {};
    if (UsbGetDeviceString(index, buffer, kUsbStringSerial) != 0) return false;
    // Forces termination in case the driver filled the whole buffer.
    buffer[kUsbStringBufferSize - 1] = '\0';
    *serial = buffer;
    return true;
}

bool InBootMode(const std::string& serial)
{
    // A serial ending in '~' marks a device running its bootloader.
    return !serial.empty() && serial.back() == '~';
}

// The common end of every failed open.
bool ClosePath(UpdateSession& session)
{
    CloseDevice(session);
    // Prints the total and boot-mode device counts after every failed open.
    CountBootDevices();
    return false;
}

}  // namespace

BootModeRequest BuildBootModeRequest()
{
    BootModeRequest request{};
    const uint8_t head[6] = {0x00, 0x16, 0xA8, 0x00, 0x00, 0x15};
    std::memcpy(request.data(), head, sizeof head);
    // The 16 phrase characters fill bytes 6 to 21 without their terminator. The last 10 bytes stay
    // zero from the value-initialised array.
    std::memcpy(request.data() + 6, boxvalues::kBootModePhrase, 16);
    return request;
}

bool FindDevice(UpdateSession& session)
{
    // UpdateOk becomes 1 only when the box is found already in boot mode.
    UpdateOk = 0;
    uint32_t count = 0;
    if (UsbGetDeviceCount(&count) != 0) {
        platform::OwnerlessWarning("Device not found!");
        return false;
    }
    // The first device whose serial can be read decides the outcome. Later devices are never
    // looked at.
    for (uint32_t index = 0; index < count; ++index) {
        std::string serial;
        if (!ReadSerial(index, &serial)) continue;
        if (serial == BootloaderSerial) {
            UpdateOk = 1;
            std::printf("Device is in bootmode\n");
            return true;
        }
        // Any serial that is neither the bootloader's nor the application's ends the search.
        if (serial != ApplicationSerial) {
            std::printf("Application Firmware  Version: %s\n", ApplicationSerial);
            platform::OwnerlessWarning("Firmware version is not correct!");
            return false;
        }
        // Returns true with UpdateOk still 0 after asking an application-mode box to switch,
        // whatever EnterBootMode reports.
        EnterBootMode(session);
        return true;
    }
    platform::OwnerlessWarning("Error finding the selected device!");
    return false;
}

bool EnterBootMode(UpdateSession& session)
{
    // The request is built before the device is opened.
    const BootModeRequest request = BuildBootModeRequest();
    OpenDevice(session);
    // AppModeFound is 1 only when OpenDevice chose an application-mode device.
    if (AppModeFound != 1) {
        // A bootloader that OpenDevice stopped at stays open otherwise.
        CloseDevice(session);
        return false;
    }
    // The message appears only when the write succeeded and every queue check passed.
    if (SendBootRequest(session, request)) std::printf("Boot mode request sent\n");
    // The handle is closed whether or not the request went out.
    CloseDevice(session);
    return true;
}

bool SendBootRequest(UpdateSession& session, const BootModeRequest& request)
{
    uint32_t written = 0;
    if (UsbWrite(session.handle, request.data(), static_cast<uint32_t>(request.size()), &written) != 0) return false;
    bool result = true;
    const uint32_t start = platform::GetTickCount();
    uint32_t waiting = 0;
    // Waits up to 100 ms for any reply byte without reading it. A timeout still returns true, and
    // only a failed queue check makes the result false.
    while (waiting < 1 && platform::GetTickCount() - start < kBootRequestWaitMs) {
        uint32_t queueStatus = 0;
        if (UsbCheckRxQueue(session.handle, &waiting, &queueStatus) != 0) {
            platform::OwnerlessWarning("Error Checking Queue");
            result = false;
            waiting = 0;
        }
    }
    return result;
}

bool OpenDevice(UpdateSession& session)
{
    // OpenDevice only accepts a bootloader whose serial matches this.
    session.bootSerial = BootloaderSerial;
    session.handle = kUsbInvalidHandle;
    AppModeFound = 0;
    uint32_t count = 0;
    if (UsbGetDeviceCount(&count) != 0) {
        platform::OwnerlessWarning("Error checking number of devices!");
        // A failed count leaves the loop empty, which leads to the not-found path.
        count = 0;
    }
    bool found = false;
    uint32_t index = 0;
    for (; index < count; ++index) {
        std::string serial;
        // An unreadable serial stays empty. It then counts as neither mode and ends the search at
        // the check below.
        if (!ReadSerial(index, &serial)) platform::OwnerlessWarning("Error retrieving serial string!");
        // Bootloaders with another serial are skipped, and the search goes on.
        if (InBootMode(serial)) {
            if (serial == session.bootSerial) { found = true; break; }
            continue;
        }
        // This returns false directly, without the not-found warning or ClosePath.
        if (serial != ApplicationSerial) return false;
        AppModeFound = 1;
        found = true;
        break;
    }
    if (!found) {
        platform::OwnerlessWarning("Error finding selected device!");
        return ClosePath(session);
    }
    char product[kUsbStringBufferSize] = {};
    // The product string is only checked for readability, and its contents are not used.
    if (UsbGetDeviceString(index, product, kUsbStringProduct) != 0) {
        platform::OwnerlessWarning("Unable to retrive product string!");
        return ClosePath(session);
    }
    if (UsbOpen(index, &session.handle) != 0) {
        // Clears whatever UsbOpen may have left in the handle, so CloseDevice will not try to
        // close it.
        session.handle = kUsbInvalidHandle;
        platform::OwnerlessWarning("Unable to open handle to device!");
        return ClosePath(session);
    }
    if (UsbFlushBuffers(session.handle, 1, 1) != 0) {
        platform::OwnerlessWarning("Unable to flush device bufers!");
        return ClosePath(session);
    }
    // An application-mode device is returned open without the bootloader info query.
    if (AppModeFound == 1) return true;
    // On success, session.info and session.lastAppPage describe the opened bootloader.
    if (CheckBootloader(session)) return true;
    platform::OwnerlessWarning("Failed to read device info!");
    return ClosePath(session);
}

void CountBootDevices()
{
    uint32_t count = 0;
    // A failed count prints as zero devices.
    if (UsbGetDeviceCount(&count) != 0) count = 0;
    uint32_t inBootMode = 0;
    for (uint32_t index = 0; index < count; ++index) {
        std::string serial;
        if (!ReadSerial(index, &serial)) platform::OwnerlessWarning("Error retrieving serial string!");
        else if (InBootMode(serial)) ++inBootMode;
    }
    // Prints the two counts on one line, each followed by a space and with no line end.
    std::printf("%d ", static_cast<int>(count));
    std::printf("%d ", static_cast<int>(inBootMode));
}

bool CheckBootloader(UpdateSession& session)
{
    if (session.handle == kUsbInvalidHandle) return false;
    if (!GetBootloaderInfo(session)) {
        platform::OwnerlessWarning("Error reading device bootloader version");
        return false;
    }
    std::printf("Application Version: %d.%d\n", session.info.appVersionMajor, session.info.appVersionMinor);
    // An unknown family gives 0 and is refused, so lastAppPage is only ever set to a known last
    // page.
    const uint8_t lastPage = LastAppPageOfFamily(session.info.familyCode);
    if (lastPage == 0) {
        platform::OwnerlessWarning(
            "This device has a version of the bootloader firmware that is incompatible with this bootloader software");
        return false;
    }
    session.lastAppPage = lastPage;
    return true;
}

void CloseDevice(UpdateSession& session)
{
    // UsbClose is only called for an open handle. The handle is invalid afterwards even when
    // closing fails.
    if (session.handle != kUsbInvalidHandle && UsbClose(session.handle) != 0)
        platform::OwnerlessWarning("Unable to close device handle!");
    session.handle = kUsbInvalidHandle;
}

}  // namespace updater
