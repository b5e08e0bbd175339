/*
 * Records host writes in a bounded log and renders each entry as one hex text line. add hands
 * every entry to the observer and then keeps it, and FormatLogLine prints the request, the outcome
 * and any note.
 */
#include "request_log.h"

namespace boxsim {

namespace {

void AppendHex(const std::vector<uint8_t>& bytes, std::string* out) {
    static const char kDigits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) out->push_back(' ');
        out->push_back(kDigits[bytes[i] >> 4]);
        out->push_back(kDigits[bytes[i] & 0x0F]);
    }
}

}  // namespace

void RequestLog::add(LogEntry entry) {
    // The observer is called before the move below, so it sees the entry intact.
    if (observer_) observer_(entry);
    // When the log is full the oldest entry goes first, so the deque never grows past kKept.
    if (entries_.size() == kKept) entries_.pop_front();
    entries_.push_back(std::move(entry));
}

std::string FormatLogLine(const LogEntry& entry) {
    std::string line;
    AppendHex(entry.request, &line);
    if (!entry.accepted) {
        line += " -> write failed";
    } else if (entry.reply.empty()) {
        line += " -> no reply";
    } else {
        line += " -> ";
        AppendHex(entry.reply, &line);
    }
    if (!entry.note.empty()) line += "  (" + entry.note + ")";
    return line;
}

}  // namespace boxsim
