#pragma once
// One connection to a device socket: sends requests, waits for their answers
// and gathers the device's data into the receive queue.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "device_socket_protocol.h"

namespace usb {

class SocketConnection {
public:
    // Null when nothing listens on that socket.
    static std::unique_ptr<SocketConnection> Connect(const std::string& path);
    ~SocketConnection();
    SocketConnection(const SocketConnection&) = delete;
    SocketConnection& operator=(const SocketConnection&) = delete;

    // False once the device closed the connection or broke the protocol.
    bool alive() const { return fd_ >= 0; }
    // True once the device closed the connection: it has left the bus.
    bool hungUp() const { return hungUp_; }

    // Sends one message and waits up to `timeoutMs` for the answer of type
    // `answer` (or `otherAnswer`). Data arriving meanwhile is queued, or
    // dropped with `dropData`. The reply's payload is valid until the next call.
    // No answer in time ends the connection.
    bool exchange(uint8_t type, const uint8_t* payload, size_t length, uint8_t answer,
                  uint8_t otherAnswer, wire::Frame* reply, uint32_t timeoutMs,
                  bool dropData = false);
    // Queues a flush: it goes out with the next message, and the next exchange
    // or fill waits for its answer first, so that a flush and the write after
    // it cost one round trip. With `dropData`, data arriving before the answer
    // is dropped.
    bool beginFlush(uint8_t transmit, uint8_t receiveFlag, bool dropData, uint32_t timeoutMs);
    // Takes in every message already waiting; then, while the receive queue
    // is empty, waits for data up to `timeoutMs`. False when the connection ended.
    bool fill(uint32_t timeoutMs);
    // The same with a finer wait, which sleeps at once instead of looking
    // again for a while first: for callers that poll the queue.
    bool fillSleeping(std::chrono::microseconds wait);

    size_t queued() const { return queue_.size() - head_; }
    // Moves at most `wanted` queued bytes to `out`.
    size_t take(uint8_t* out, size_t wanted);
    void clearQueue();

private:
    using Clock = std::chrono::steady_clock;
    enum class Scan { Found, NotYet, Fault };

    explicit SocketConnection(int fd);
    Scan scan(uint8_t answer, uint8_t otherAnswer, wire::Frame* reply, bool dropData);
    bool fillUntil(Clock::time_point deadline, bool spin);
    // Waits until the deadline for bytes and reads what is there; false when
    // the connection ended (or nothing came in time, with `timedOut` set).
    // With `spin`, looks again for a short while before sleeping.
    bool receive(Clock::time_point deadline, bool* timedOut, bool spin = true);
    bool sendAll(Clock::time_point deadline);
    bool settleFlush();
    bool await(uint8_t answer, uint8_t otherAnswer, wire::Frame* reply, Clock::time_point deadline,
               bool dropData);
    void end();

    int fd_;
    wire::FrameReader reader_{wire::Direction::DeviceToHost};
    std::vector<uint8_t> out_;
    std::vector<uint8_t> queue_;
    size_t head_ = 0;
    bool hungUp_ = false;
    bool flushPending_ = false;
    bool flushUnsent_ = false;
    bool flushDrops_ = false;
    uint32_t flushTimeoutMs_ = 0;
};

}  // namespace usb
