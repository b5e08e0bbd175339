/*
 * Carries out the bootloader's command protocol over a USB handle. Each command is a single write.
 * Replies are gathered by polling the receive queue against a start tick. ReadStatus turns a
 * single status byte into good or bad, and the page commands build on each other: erase selects
 * the page first, and write erases first. Every function takes the session's handle, and only
 * GetBootloaderInfo and LastAppPageOfFamily change or read other session state.
 */
#include "bootloader_commands.h"

#include <cstring>

#include "VID_EVERUZ_OVU10/box_values.h"
#include "platform/desktop.h"

namespace updater {
namespace {

// Arrived: enough bytes are queued. Missing: the wait timed out. CheckFailed: at least one queue
// check returned an error.
enum class Wait { Arrived, Missing, CheckFailed };

// Busy poll from just after the write; the bootloader answers at once or not
// at all, so a sleep would only slow every page down.
Wait WaitForBytes(UsbDeviceHandle handle, uint32_t start, uint32_t wanted, bool stopOnFailedCheck)
{
    bool checkFailed = false;
    uint32_t waiting = 0;
    // Elapsed time comes from unsigned subtraction, so it stays right when the tick counter wraps.
    while (waiting < wanted && platform::GetTickCount() - start < kReplyWaitMs) {
        uint32_t queueStatus = 0;
        // A failed check sets the count back to zero. Polling then goes on until the timeout,
        // unless the caller asked to stop at once.
        if (UsbCheckRxQueue(handle, &waiting, &queueStatus) != 0) {
            checkFailed = true;
            waiting = 0;
            if (stopOnFailedCheck) break;
        }
    }
    // A single failed check decides the result, even if bytes arrived later.
    if (checkFailed) return Wait::CheckFailed;
    return waiting >= wanted ? Wait::Arrived : Wait::Missing;
}

bool Send(UsbDeviceHandle handle, const uint8_t* bytes, uint32_t count)
{
    uint32_t written = 0;
    return UsbWrite(handle, bytes, count, &written) == 0;
}

// One status byte: good when it is 00 or never comes.
Wait ReadStatus(UsbDeviceHandle handle, uint32_t start, bool* good)
{
    const Wait wait = WaitForBytes(handle, start, 1, false);
    *good = wait != Wait::CheckFailed;
    if (wait == Wait::Arrived) {
        // Preset to a nonzero value, so a read that yields nothing never passes as 00.
        uint8_t status = 0xFF;
        uint32_t got = 0;
        *good = UsbRead(handle, &status, 1, &got) == 0 && got == 1 && status == 0x00;
    }
    return wait;
}

bool CommandWithStatus(UpdateSession& session, const uint8_t* request, uint32_t count)
{
    if (session.handle == kUsbInvalidHandle || !Send(session.handle, request, count)) return false;
    bool good = false;
    // The Wait value is not needed here, because `good` already covers a failed check, a missing
    // byte and a bad one.
    ReadStatus(session.handle, platform::GetTickCount(), &good);
    return good;
}

}  // namespace

bool GetBootloaderInfo(UpdateSession& session)
{
    if (session.handle == kUsbInvalidHandle) {
        platform::OwnerlessWarning("Invalid Device Handle");
        return false;
    }
    const uint8_t request[1] = {kCmdGetInfo};
    if (!Send(session.handle, request, sizeof request)) {
        platform::OwnerlessWarning("Error Sending Code");
        return false;
    }
    // Stops at the first failed queue check. Unlike the other commands, a partial or missing reply
    // fails here.
    if (WaitForBytes(session.handle, platform::GetTickCount(), kInfoLength, true) != Wait::Arrived) return false;
    uint8_t reply[kInfoLength] = {};
    uint32_t got = 0;
    if (UsbRead(session.handle, reply, kInfoLength, &got) != 0 || got != kInfoLength) {
        platform::OwnerlessWarning("Error Reading Data");
        return false;
    }
    // Bytes 0 to 3 of the reply are not used.
    session.info.appVersionMajor = reply[4];
    session.info.appVersionMinor = reply[5];
    // The signature is big-endian: reply bytes 5A then C3 give 0x5AC3.
    session.info.signature = static_cast<uint16_t>(reply[6] << 8 | reply[7]);
    session.info.familyCode = reply[8];
    return true;
}

bool SelectFlashPage(UpdateSession& session, uint8_t page)
{
    const uint8_t request[2] = {kCmdSelectPage, page};
    return CommandWithStatus(session, request, sizeof request);
}

bool ErasePage(UpdateSession& session, uint8_t page)
{
    // The erase acts on the page the select command just chose, so the two writes must stay in
    // this order.
    if (!SelectFlashPage(session, page)) return false;
    const uint8_t request[1] = {kCmdErasePage};
    return CommandWithStatus(session, request, sizeof request);
}

bool WritePage(UpdateSession& session, const uint8_t* image, uint8_t page, std::optional<uint16_t>* crc)
{
    // Every written page is erased first, so a caller never erases before writing.
    if (!ErasePage(session, page)) return false;
    bool checkFailed = false;
    // The page goes out as two half-page commands. Each carries its half index and kPageSize / 2
    // bytes of data.
    for (uint8_t half = 0; half < 2; ++half) {
        uint8_t request[2 + kPageSize / 2];
        request[0] = kCmdWriteHalf;
        request[1] = half;
        std::memcpy(request + 2, image + page * kPageSize + half * (kPageSize / 2), kPageSize / 2);
        if (!Send(session.handle, request, sizeof request)) return false;
        // One start tick serves up to three reads for this half, so all of them together wait at
        // most 100 ms after the write.
        const uint32_t start = platform::GetTickCount();
        bool good = false;
        // Each half can bring up to two status bytes. Only the second half is followed by a
        // two-byte CRC. A reply part that never comes ends this half without failing.
        Wait wait = ReadStatus(session.handle, start, &good);
        // A failed queue check skips the rest of this half, and the page reports false once both
        // halves are sent.
        if (wait == Wait::CheckFailed) { checkFailed = true; continue; }
        if (!good) return false;
        if (wait == Wait::Missing) continue;
        wait = ReadStatus(session.handle, start, &good);
        if (wait == Wait::CheckFailed) { checkFailed = true; continue; }
        if (!good) return false;
        if (wait == Wait::Missing || half == 0) continue;
        wait = WaitForBytes(session.handle, start, 2, false);
        if (wait == Wait::CheckFailed) { checkFailed = true; continue; }
        if (wait == Wait::Arrived) {
            uint8_t bytes[2] = {};
            uint32_t got = 0;
            if (UsbRead(session.handle, bytes, 2, &got) != 0 || got != 2) return false;
            *crc = static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
        }
    }
    // A bad status or a short read has already returned false.
    return !checkFailed;
}

bool SetFlashKeys(UpdateSession& session, uint8_t first, uint8_t second)
{
    const uint8_t request[3] = {kCmdFlashKeys, first, second};
    return CommandWithStatus(session, request, sizeof request);
}

bool WriteValidationSignature(UpdateSession& session)
{
    // The signature is sent low byte first, so 0x5AC3 goes out as C3 then 5A, the reverse of how
    // get info returns it.
    const uint8_t request[3] = {kCmdSignature, static_cast<uint8_t>(boxvalues::kValidationSignature & 0xFF),
                                static_cast<uint8_t>(boxvalues::kValidationSignature >> 8)};
    return CommandWithStatus(session, request, sizeof request);
}

bool StartApplication(UpdateSession& session)
{
    const uint8_t request[1] = {kCmdStartApp};
    // The return value only reports whether the write succeeded.
    return session.handle != kUsbInvalidHandle && Send(session.handle, request, sizeof request);
}

// Maps each known family code to its last application page. For example, 0x83 gives 62.
uint8_t LastAppPageOfFamily(uint8_t familyCode)
{
    switch (familyCode) {
    case 0x81: case 0x82: return 29;
    case 0x83: case 0x85: return 62;
    case 0x84: case 0x86: return 124;
    default: return 0;
    }
}

}  // namespace updater
