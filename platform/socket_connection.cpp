/*
 * Keeps one non-blocking Unix stream socket to a device and runs its message exchanges. Outgoing
 * messages are built in `out_` and sent whole by `sendAll`. Incoming bytes go from `receive` into
 * `reader_`, and `scan` cuts them into frames: data frames are appended to `queue_`, and any other
 * frame must be the answer being waited for. A flush set up by `beginFlush` is carried in `out_`
 * ahead of the next exchange's message, or sent alone by `settleFlush`. Its answer is always
 * awaited before any other answer or fill. A timeout, a malformed frame or an unexpected answer
 * calls `end()`, and every later call then fails through `alive()`.
 */
#include "socket_connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace usb {
namespace {

constexpr uint8_t kNoAnswer = 0;
constexpr std::chrono::microseconds kSpinBeforeSleep{100};

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline)
{
    using namespace std::chrono;
    // `duration_cast` truncates, so 2.4 ms left gives 2 and the result is 3; a deadline already
    // past gives a negative count, which the clamp turns into 0.
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    // Round up so a wait never ends a little before its deadline.
    return static_cast<int>(std::clamp<long long>(left + 1, 0, 0x7FFFFFFF));
}

// A poll never ends before its deadline: ppoll sleeps at least this long.
timespec TimeUntil(std::chrono::steady_clock::time_point deadline)
{
    using namespace std::chrono;
    const auto left = std::max(duration_cast<nanoseconds>(deadline - steady_clock::now()), nanoseconds(0));
    // Splits the remaining time into seconds and nanoseconds: 1.5 s left gives {1, 500000000}.
    return timespec{static_cast<time_t>(left.count() / 1000000000), static_cast<long>(left.count() % 1000000000)};
}

}  // namespace

std::unique_ptr<SocketConnection> SocketConnection::Connect(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs one byte left for its terminator, which the memcpy below copies too.
    if (path.size() >= sizeof(address.sun_path))
        return nullptr;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // Non-blocking from the start: a device with a full backlog fails the
    // connect rather than hanging the caller.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    // On failure the descriptor is closed here, because no object exists yet to own it.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<SocketConnection>(new SocketConnection(fd));
}

SocketConnection::SocketConnection(int fd) : fd_(fd)
{
    out_.reserve(wire::kHeaderSize + 512);
    queue_.reserve(4096);
}

SocketConnection::~SocketConnection()
{
    end();
}

void SocketConnection::end()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool SocketConnection::exchange(uint8_t type, const uint8_t* payload, size_t length,
                                uint8_t answer, uint8_t otherAnswer, wire::Frame* reply,
                                uint32_t timeoutMs, bool dropData)
{
    if (!alive())
        return false;
    // One deadline covers both sending and waiting, so a slow send shortens the wait for the
    // answer.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // While a flush is unsent, `out_` still holds it and the new message is appended after it, so
    // both go out in one send. `settleFlush` then only waits for the flush's answer before this
    // message's answer is awaited.
    if (!flushUnsent_)
        out_.clear();
    flushUnsent_ = false;
    if (!wire::AppendMessage(&out_, type, payload, length) || !sendAll(deadline))
        return false;
    return settleFlush() && await(answer, otherAnswer, reply, deadline, dropData);
}

bool SocketConnection::beginFlush(uint8_t transmit, uint8_t receiveFlag, bool dropData, uint32_t timeoutMs)
{
    if (!alive() || !settleFlush())
        return false;
    // Whatever already waits on the socket, to notice a device that hung up.
    bool timedOut = false;
    // The deadline is now, so this only reads what is already there. The bytes go into `reader_`
    // and are scanned later; the loop stops at the first empty read.
    while (receive(Clock::now(), &timedOut)) {
    }
    if (!alive())
        return false;
    const uint8_t flags[2] = {transmit, receiveFlag};
    out_.clear();
    if (!wire::AppendMessage(&out_, wire::kFlush, flags, 2))
        return false;
    flushPending_ = true;
    flushUnsent_ = true;
    flushDrops_ = dropData;
    flushTimeoutMs_ = timeoutMs;
    return true;
}

bool SocketConnection::settleFlush()
{
    if (!flushPending_)
        return true;
    // Cleared before sending, so a failed flush is not retried on the next call.
    flushPending_ = false;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(flushTimeoutMs_);
    if (flushUnsent_) {
        flushUnsent_ = false;
        if (!sendAll(deadline))
            return false;
    }
    wire::Frame reply;
    // Data frames that arrive before the flush's answer are queued or dropped as `beginFlush`
    // chose.
    return await(wire::kFlushed, wire::kFlushed, &reply, deadline, flushDrops_);
}

bool SocketConnection::await(uint8_t answer, uint8_t otherAnswer, wire::Frame* reply,
                             Clock::time_point deadline, bool dropData)
{
    for (;;) {
        switch (scan(answer, otherAnswer, reply, dropData)) {
        case Scan::Found: return true;
        case Scan::Fault: return false;
        case Scan::NotYet: break;
        }
        bool timedOut = false;
        if (!receive(deadline, &timedOut)) {
            // Its answer may still come; it must not be taken for the next one.
            if (timedOut)
                end();
            return false;
        }
    }
}

bool SocketConnection::fill(uint32_t timeoutMs)
{
    return fillUntil(Clock::now() + std::chrono::milliseconds(timeoutMs), true);
}

bool SocketConnection::fillSleeping(std::chrono::microseconds wait)
{
    return fillUntil(Clock::now() + wait, false);
}

bool SocketConnection::fillUntil(Clock::time_point deadline, bool spin)
{
    if (!settleFlush())
        return false;
    // Whatever is already on the socket first, without waiting.
    for (;;) {
        // Both answers are `kNoAnswer`, so only data frames are expected here.
        if (!alive() || scan(kNoAnswer, kNoAnswer, nullptr, false) == Scan::Fault)
            return false;
        bool timedOut = false;
        const Clock::time_point now = Clock::now();
        // Once bytes are queued, each further receive takes only what is already there. For
        // example, a first receive that brings data is followed by a zero-wait one that times out,
        // and fill returns true. A timeout is a normal end; a hang-up or read error returns false.
        if (!receive(queued() > 0 ? now : deadline, &timedOut, spin))
            return timedOut && alive();
    }
}

SocketConnection::Scan SocketConnection::scan(uint8_t answer, uint8_t otherAnswer,
                                              wire::Frame* reply, bool dropData)
{
    wire::Frame frame;
    for (;;) {
        switch (reader_.next(&frame)) {
        case wire::ReadResult::NeedMore: return Scan::NotYet;
        case wire::ReadResult::Malformed: end(); return Scan::Fault;
        case wire::ReadResult::Message: break;
        }
        if (frame.type == wire::kData) {
            if (!dropData) {
                // A queue that has been fully taken is reset before appending, so it does not keep
                // growing behind `head_`.
                if (head_ > 0 && head_ == queue_.size())
                    clearQueue();
                queue_.insert(queue_.end(), frame.payload, frame.payload + frame.length);
            }
            continue;
        }
        // An answer nobody asked for: the device is out of step with us.
        if (frame.type != answer && frame.type != otherAnswer) {
            end();
            return Scan::Fault;
        }
        *reply = frame;
        return Scan::Found;
    }
}

bool SocketConnection::receive(Clock::time_point deadline, bool* timedOut, bool spin)
{
    uint8_t buffer[4096];
    // Waking up from poll costs tens of microseconds on some machines, more
    // than a whole answer of the simulated box: look again for a short while
    // before sleeping.
    const Clock::time_point spinUntil =
        spin ? std::min(deadline, Clock::now() + kSpinBeforeSleep) : Clock::time_point::min();
    ssize_t got;
    // Without the spin, poll alone says whether anything is there: one call
    // less on each idle queue check.
    for (bool look = spin;; look = true) {
        if (look) {
            got = recv(fd_, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (got >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                break;
        }
        if (Clock::now() >= spinUntil) {
            pollfd entry{fd_, POLLIN, 0};
            int ready;
            do {
                const timespec left = TimeUntil(deadline);
                ready = ppoll(&entry, 1, &left, nullptr);
            } while (ready < 0 && errno == EINTR);
            if (ready == 0) {
                *timedOut = true;
                return false;
            }
            do
                got = recv(fd_, buffer, sizeof(buffer), MSG_DONTWAIT);
            while (got < 0 && errno == EINTR);
            // ppoll reported the socket ready but nothing could be read: true without bytes and
            // without a timeout.
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return true;
            break;
        }
    }
    if (got <= 0) {
        // Taken before `end()`, whose close may change errno. Zero bytes is an orderly close by
        // the device; other read errors end the connection without marking a hang-up.
        hungUp_ = got == 0 || errno == ECONNRESET;
        end();
        return false;
    }
    reader_.append(buffer, static_cast<size_t>(got));
    return true;
}

bool SocketConnection::sendAll(Clock::time_point deadline)
{
    size_t sent = 0;
    while (sent < out_.size()) {
        // MSG_NOSIGNAL makes a closed peer fail with EPIPE instead of raising SIGPIPE.
        const ssize_t n = send(fd_, out_.data() + sent, out_.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd entry{fd_, POLLOUT, 0};
            // A poll that times out still continues; the next send then hits EAGAIN again with the
            // deadline past and ends the connection.
            if (Clock::now() < deadline && poll(&entry, 1, MillisecondsUntil(deadline)) >= 0)
                continue;
        }
        hungUp_ = n < 0 && (errno == EPIPE || errno == ECONNRESET);
        // A message cut short leaves the device out of step: give up on it.
        end();
        return false;
    }
    return true;
}
        
size_t SocketConnection::take(uint8_t* out, size_t wanted)
{
    const size_t count = std::min(wanted, queued());
    // Copies from the unread part starting at `head_`; `wanted` 0 copies nothing.
    std::memcpy(out, queue_.data() + head_, count);
    head_ += count;
    if (head_ == queue_.size())
        clearQueue();
    return count;
}

void SocketConnection::clearQueue()
{
    queue_.clear();
    head_ = 0;
}

}  // namespace usb
