#pragma once
// The fault switches of the simulated box, for the failure paths of the
// programs: per request a lost, short or wrongly echoed answer or a failed
// write; and a failing queue check or open.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace boxsim {

enum class FaultKind { NoAnswer, ShortAnswer, WrongEcho, FailedWrite };

// The kind's word in scenarios and logs: "noanswer", "short", "wrongecho",
// "failwrite".
const char* FaultName(FaultKind kind);
// False when `name` is none of them.
bool FaultKindNamed(const std::string& name, FaultKind* kind);

// Which requests a fault hits. In application mode the opcode is request
// byte 2 and the operand byte 3 (the page of a page read, for example); in
// the bootloader the command is byte 0.
struct FaultTarget {
    static constexpr int kAny = -1;
    bool bootloader = false;
    int direction = kAny;  // 0x10 or 0x11
    uint8_t opcode = 0;
    int operand = kAny;
};

struct Fault {
    FaultTarget target;
    FaultKind kind = FaultKind::NoAnswer;
    // The short answer's length; 0 means one byte less than the full answer.
    size_t shortLength = 0;
    // How many more requests it hits; negative: every one.
    int remaining = -1;
};

class Faults {
public:
    void add(const Fault& fault);
    void clear();
    // The fault that hits this request, used up by one; null when none.
    // Faults added later win.
    const Fault* take(const uint8_t* request, size_t size, bool bootloader);

    // Counts of the next checks or opens that fail; negative: every one.
    void setQueueCheckFailures(int count) { queueCheckFailures_ = count; }
    void setOpenFailures(int count) { openFailures_ = count; }
    bool takeQueueCheckFailure() { return takeOne(&queueCheckFailures_); }
    bool takeOpenFailure() { return takeOne(&openFailures_); }

    const std::vector<Fault>& list() const { return faults_; }

private:
    static bool takeOne(int* count);

    std::vector<Fault> faults_;
    Fault taken_;
    int queueCheckFailures_ = 0;
    int openFailures_ = 0;
};

// Applies an answer fault to a reply (NoAnswer empties it, ShortAnswer cuts
// it, WrongEcho spoils byte 0). FailedWrite is the caller's: no reply at all.
void ApplyToReply(const Fault& fault, std::vector<uint8_t>* reply);

}  // namespace boxsim
