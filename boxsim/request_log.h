#pragma once
// One entry per host write: the bytes in and the bytes the box sent back.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace boxsim {

struct LogEntry {
    std::vector<uint8_t> request;
    std::vector<uint8_t> reply;
    bool accepted = true;  // false: the write itself failed
    std::string note;      // a refusal, a fault or an event
};

// Keeps the newest entries and tells an observer (the server's log file)
// of each one as it comes.
class RequestLog {
public:
    static constexpr size_t kKept = 10000;
    using Observer = std::function<void(const LogEntry&)>;

    void add(LogEntry entry);
    const std::deque<LogEntry>& entries() const { return entries_; }
    void clear() { entries_.clear(); }
    void setObserver(Observer observer) { observer_ = std::move(observer); }

private:
    std::deque<LogEntry> entries_;
    Observer observer_;
};

// "11 40 E1 -> E1 00 ...": one line, upper-case hex.
std::string FormatLogLine(const LogEntry& entry);

}  // namespace boxsim
