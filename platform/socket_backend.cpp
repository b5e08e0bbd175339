#include "socket_backend.h"

#include <algorithm>
#include <chrono>

#include "device_folder.h"

namespace usb {
namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
// How long a device may take to answer a string, open, flush or close.
constexpr uint32_t kAnswerTimeoutMs = 1000;
// Callers poll an empty queue until their own time-out: a check that waits
// this long for the device spares the core without delaying an answer.
constexpr std::chrono::microseconds kQueueCheckWait{1000};

// Polite end of a connection; false when the device did not answer it.
bool SayGoodbye(SocketConnection& connection)
{
    wire::Frame reply;
    return connection.exchange(wire::kClose, nullptr, 0, wire::kClosed, wire::kClosed, &reply,
                               kAnswerTimeoutMs);
}

}  // namespace

int SocketBackend::deviceCount(uint32_t* count)
{
    *count = static_cast<uint32_t>(ListDeviceSockets().size());
    return kOk;
}

int SocketBackend::deviceString(uint32_t index, std::string* text, uint32_t option)
{
    const std::vector<std::string> sockets = ListDeviceSockets();
    if (index >= sockets.size() || option > 0xFF)
        return kFailed;
    // A connection of its own: S is allowed before O, and the device may be
    // open elsewhere.
    std::unique_ptr<SocketConnection> connection = SocketConnection::Connect(sockets[index]);
    if (!connection)
        return kFailed;
    const uint8_t optionByte = static_cast<uint8_t>(option);
    wire::Frame reply;
    if (!connection->exchange(wire::kString, &optionByte, 1, wire::kStringText, wire::kNoString,
                              &reply, kAnswerTimeoutMs))
        return kFailed;
    const bool hasString = reply.type == wire::kStringText;
    if (hasString)
        text->assign(reinterpret_cast<const char*>(reply.payload), reply.length);
    SayGoodbye(*connection);
    return hasString ? kOk : kFailed;
}

int SocketBackend::open(uint32_t index, UsbDeviceHandle* handle)
{
    const std::vector<std::string> sockets = ListDeviceSockets();
    if (index >= sockets.size())
        return kFailed;
    const std::string& path = sockets[index];
    // A handle whose connection ended no longer holds the device: the socket
    // may now belong to the device come back.
    const bool alreadyOpen = std::any_of(opens_.begin(), opens_.end(), [&path](auto& open) {
        SocketConnection& held = *open.second.connection;
        return open.second.path == path && held.fill(0) && held.alive();
    });
    if (alreadyOpen)
        return kFailed;
    std::unique_ptr<SocketConnection> connection = SocketConnection::Connect(path);
    if (!connection)
        return kFailed;
    wire::Frame reply;
    if (!connection->exchange(wire::kOpen, nullptr, 0, wire::kOpened, wire::kOpened, &reply,
                              kAnswerTimeoutMs)
        || reply.payload[0] != 0)
        return kFailed;
    *handle = nextHandle_++;
    opens_[*handle] = Open{path, std::move(connection)};
    return kOk;
}

int SocketBackend::close(UsbDeviceHandle handle)
{
    const auto found = opens_.find(handle);
    if (found == opens_.end())
        return kFailed;
    SocketConnection& connection = *found->second.connection;
    // A device that has left the bus leaves nothing to close.
    const bool closed = SayGoodbye(connection) || connection.hungUp();
    opens_.erase(found);
    return closed ? kOk : kFailed;
}

SocketConnection* SocketBackend::live(UsbDeviceHandle handle)
{
    const auto found = opens_.find(handle);
    if (found == opens_.end() || !found->second.connection->alive())
        return nullptr;
    return found->second.connection.get();
}

int SocketBackend::read(UsbDeviceHandle handle, uint8_t* buffer, uint32_t wanted, uint32_t* got,
                        uint32_t timeoutMs)
{
    SocketConnection* connection = live(handle);
    if (!connection || !connection->fill(timeoutMs) || connection->queued() == 0)
        return kFailed;
    *got = static_cast<uint32_t>(connection->take(buffer, wanted));
    return kOk;
}

int SocketBackend::write(UsbDeviceHandle handle, const uint8_t* data, uint32_t count,
                         uint32_t* written, uint32_t timeoutMs)
{
    SocketConnection* connection = live(handle);
    if (!connection)
        return kFailed;
    // One message carries at most 64 KiB - 1; longer writes go in pieces.
    uint32_t done = 0;
    do {
        const size_t piece = std::min<size_t>(count - done, wire::kMaxPayload);
        wire::Frame reply;
        if (!connection->exchange(wire::kWrite, data + done, piece, wire::kWritten,
                                  wire::kWritten, &reply, timeoutMs)
            || reply.payload[0] != 0)
            break;
        done += static_cast<uint32_t>(piece);
        *written = done;
    } while (done < count);
    return done == count ? kOk : kFailed;
}

int SocketBackend::flush(UsbDeviceHandle handle, bool transmit, bool receive)
{
    SocketConnection* connection = live(handle);
    if (!connection)
        return kFailed;
    // Data arriving before the answer was sent before the flush.
    if (!connection->beginFlush(transmit ? 1 : 0, receive ? 1 : 0, receive, kAnswerTimeoutMs))
        return kFailed;
    // Only now: settling an earlier flush may have queued data sent before this one.
    if (receive)
        connection->clearQueue();
    return kOk;
}

int SocketBackend::queueLength(UsbDeviceHandle handle, uint32_t* waiting)
{
    SocketConnection* connection = live(handle);
    if (!connection || !connection->fillSleeping(kQueueCheckWait))
        return kFailed;
    *waiting = static_cast<uint32_t>(connection->queued());
    return kOk;
}

}  // namespace usb
