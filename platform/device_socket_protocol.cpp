/*
 * Implements the socket protocol's framing: per-direction tables of allowed types with payload
 * length ranges, a writer that appends one header and payload, a parser for the front of a buffer,
 * and a reader that buffers arriving bytes and hands out frames in order. A header's type and
 * length are checked as soon as its three bytes are in, so an impossible frame is reported without
 * waiting for its payload.
 */
#include "device_socket_protocol.h"

#include <iterator>

namespace usb::wire {

namespace {

struct Rule {
    uint8_t type;
    size_t minLength;
    size_t maxLength;
};

// A type belongs to one direction only. For example, 'D' arriving from the host is not in
// kHostRules and is therefore malformed.
constexpr Rule kHostRules[] = {
    {kString, 1, 1}, {kOpen, 0, 0}, {kWrite, 0, kMaxPayload}, {kFlush, 2, 2}, {kClose, 0, 0},
};
constexpr Rule kDeviceRules[] = {
    {kStringText, 0, kMaxPayload}, {kNoString, 0, 0}, {kOpened, 1, 1}, {kWritten, 1, 1},
    {kFlushed, 0, 0},              {kClosed, 0, 0},   {kData, 0, kMaxPayload},
};

const Rule* FindRule(Direction direction, uint8_t type)
{
    const bool host = direction == Direction::HostToDevice;
    const Rule* rule = host ? std::begin(kHostRules) : std::begin(kDeviceRules);
    const Rule* end = host ? std::end(kHostRules) : std::end(kDeviceRules);
    for (; rule != end; ++rule)
        if (rule->type == type)
            return rule;
    return nullptr;
}

}  // namespace

bool Fits(Direction direction, uint8_t type, size_t length)
{
    const Rule* rule = FindRule(direction, type);
    return rule && length >= rule->minLength && length <= rule->maxLength;
}

bool AppendMessage(std::vector<uint8_t>* out, uint8_t type, const uint8_t* payload, size_t length)
{
    // A null payload is allowed only at length zero. kMaxPayload is the largest value two length
    // bytes can hold.
    if (length > kMaxPayload || (length > 0 && payload == nullptr))
        return false;
    out->push_back(type);
    // Big-endian length: 300 is written as 0x01, 0x2C.
    out->push_back(static_cast<uint8_t>(length >> 8));
    out->push_back(static_cast<uint8_t>(length & 0xFF));
    out->insert(out->end(), payload, payload + length);
    return true;
}

ReadResult ParseFrame(Direction from, const uint8_t* data, size_t size, Frame* frame,
                      size_t* frameSize)
{
    // With one or two bytes in hand, an unknown first byte is already malformed. Empty input, or a
    // known type, needs more.
    if (size < kHeaderSize)
        return size > 0 && !FindRule(from, data[0]) ? ReadResult::Malformed
                                                    : ReadResult::NeedMore;
    // Example: 'W', 0x00, 0x05 gives length 5, and Message comes once 8 bytes are present. 'o',
    // 0x00, 0x02 is malformed at once, because kOpened allows exactly 1 byte.
    const size_t length = (size_t(data[1]) << 8) | data[2];
    if (!Fits(from, data[0], length))
        return ReadResult::Malformed;
    if (size < kHeaderSize + length)
        return ReadResult::NeedMore;
    frame->type = data[0];
    frame->payload = data + kHeaderSize;
    frame->length = length;
    *frameSize = kHeaderSize + length;
    return ReadResult::Message;
}

FrameReader::FrameReader(Direction from) : from_(from)
{
    buffer_.reserve(4096);
}

void FrameReader::append(const uint8_t* data, size_t size)
{
    if (malformed_ || size == 0)
        return;
    // Drop what was handed out already, so the buffer does not grow without end.
    if (start_ > 0) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), data, data + size);
}

ReadResult FrameReader::next(Frame* frame)
{
    if (malformed_)
        return ReadResult::Malformed;
    size_t frameSize = 0;
    const ReadResult result =
        ParseFrame(from_, buffer_.data() + start_, buffer_.size() - start_, frame, &frameSize);
    if (result == ReadResult::Malformed)
        malformed_ = true;
    else if (result == ReadResult::Message)
        start_ += frameSize;
    return result;
}

void FrameReader::reset()
{
    buffer_.clear();
    start_ = 0;
    malformed_ = false;
}

}  // namespace usb::wire
