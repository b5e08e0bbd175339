/*
 * Builds the request byte layouts for page reads, single-setting writes and settings-block reads
 * and writes, and runs each one through UsbTransfer via Exchange. A failed transfer and a reply
 * whose first byte differs from the request's opcode byte count as the same failure, and each
 * function reports it to the sink.
 */
#include "device_requests.h"

#include <QCoreApplication>
#include <cstring>

#include "usb_transport.h"

uint8_t DeviceReady = 0;

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("MainWindow", text);
}

// A failed exchange and a wrong echo are one case for every caller.
bool Exchange(uint8_t* reply, const uint8_t* request, uint32_t requestLength, uint32_t minReply)
{
    // UsbTransfer takes the minimum reply length before the request length, the reverse of this
    // function's order.
    return UsbTransfer(reply, request, minReply, requestLength) && reply[0] == request[2];
}

}  // namespace

bool ReadDevicePage(StatusMessageSink& sink, uint8_t page, uint8_t* reply, uint8_t count)
{
    // count is both the length asked of the box and the shortest reply accepted.
    const uint8_t request[] = {0x11, count, kOpcodeSetting, page};
    if (Exchange(reply, request, sizeof request, count))
        return true;
    sink.showStatusMessage(Tr("..."), 2000);
    return false;
}

bool WriteDeviceValue(StatusMessageSink& sink, uint8_t settingId, uint8_t value)
{
    if (!DeviceReady)
        return true;
    const uint8_t request[] = {0x10, 0x04, kOpcodeSetting, settingId, value};
    if (TransferWrite(request, sizeof request))
        return true;
    sink.showStatusMessage(Tr("Error Writing values"), 4000);
    return false;
}

bool ReadDeviceValues(StatusMessageSink& sink, uint8_t* reply, uint8_t count)
{
    const uint8_t request[] = {0x11, count, kOpcodeReadBlock};
    if (Exchange(reply, request, sizeof request, count))
        return true;
    sink.showStatusMessage(Tr("Error Reading values"), 4000);
    return false;
}

bool WriteDeviceBlock(StatusMessageSink& sink, const uint8_t* block)
{
    uint8_t request[3 + kSettingsBlockWriteSize] = {0x10, 0x28, kOpcodeWriteBlock};
    std::memcpy(request + 3, block, kSettingsBlockWriteSize);
    if (TransferWrite(request, sizeof request))
        return true;
    sink.showStatusMessage(Tr("Error Writing values"), 4000);
    return false;
}

bool TransferWrite(const uint8_t* request, uint32_t length)
{
    // The reply is checked only for its echo and is then discarded.
    uint8_t reply[kUsbReplySize];
    return Exchange(reply, request, length, 2);
}
