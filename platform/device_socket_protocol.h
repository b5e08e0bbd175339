#pragma once
// The messages spoken over a simulated device's Unix socket, both ways:
// one byte type, two bytes length (big-endian), then the payload.
// Shared by the host library's socket backend and the simulated box.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace usb::wire {

// Host to device.
constexpr uint8_t kString = 'S';      // 1 byte: string option
constexpr uint8_t kOpen = 'O';        // none
constexpr uint8_t kWrite = 'W';       // the bytes written
constexpr uint8_t kFlush = 'F';       // 2 bytes: flush transmit, flush receive
constexpr uint8_t kClose = 'C';       // none
// Device to host.
constexpr uint8_t kStringText = 's';  // the string's bytes, no terminator
constexpr uint8_t kNoString = 'e';    // none
constexpr uint8_t kOpened = 'o';      // 1 byte: 0 opened, else refused
constexpr uint8_t kWritten = 'w';     // 1 byte: 0 accepted, else failed
constexpr uint8_t kFlushed = 'f';     // none
constexpr uint8_t kClosed = 'c';      // none
constexpr uint8_t kData = 'D';        // bytes coming from the device, any time after O

constexpr size_t kHeaderSize = 3;
constexpr size_t kMaxPayload = 0xFFFF;

enum class Direction { HostToDevice, DeviceToHost };

// True when `type` may be sent in that direction with a payload of `length`.
bool Fits(Direction direction, uint8_t type, size_t length);

// Appends one message; false (nothing appended) when the payload is too long.
bool AppendMessage(std::vector<uint8_t>* out, uint8_t type, const uint8_t* payload = nullptr,
                   size_t length = 0);

struct Frame {
    uint8_t type = 0;
    const uint8_t* payload = nullptr;
    size_t length = 0;
};

enum class ReadResult { Message, NeedMore, Malformed };

// Looks at the front of `data`. On Message, `frame` points into `data` and
// `frameSize` is the number of bytes the message takes. Malformed as soon as
// the header shows an unknown type or a length that does not fit it.
ReadResult ParseFrame(Direction from, const uint8_t* data, size_t size, Frame* frame,
                      size_t* frameSize);

// Collects the bytes of one direction as they arrive and hands out whole
// messages. Once malformed it stays malformed: the connection is over.
class FrameReader {
public:
    explicit FrameReader(Direction from);

    void append(const uint8_t* data, size_t size);
    // On Message, the frame's payload stays valid until the next append or next.
    ReadResult next(Frame* frame);
    // Forgets every byte and a malformed state.
    void reset();

private:
    Direction from_;
    std::vector<uint8_t> buffer_;
    size_t start_ = 0;
    bool malformed_ = false;
};

}  // namespace usb::wire
