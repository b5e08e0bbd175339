/*
 * Holds the simulated box's fault list and failure counters. Hits matches a request against a
 * target, take picks the newest matching fault with uses left and counts it down, and ApplyToReply
 * alters the box's reply for that fault. The name table maps kinds to scenario words in both
 * directions.
 */
#include "faults.h"

namespace boxsim {

namespace {

constexpr struct {
    FaultKind kind;
    const char* name;
} kNames[] = {
    {FaultKind::NoAnswer, "noanswer"},
    {FaultKind::ShortAnswer, "short"},
    {FaultKind::WrongEcho, "wrongecho"},
    {FaultKind::FailedWrite, "failwrite"},
};

// Bootloader requests match on byte 0 alone. Application requests need byte 2 to equal the opcode,
// then byte 0 the direction and byte 3 the operand unless those are kAny. A request too short to
// hold a compared byte misses.
bool Hits(const FaultTarget& target, const uint8_t* request, size_t size, bool bootloader) {
    if (target.bootloader != bootloader) return false;
    if (bootloader) return size >= 1 && request[0] == target.opcode;
    if (size < 3 || request[2] != target.opcode) return false;
    if (target.direction != FaultTarget::kAny && request[0] != target.direction) return false;
    if (target.operand != FaultTarget::kAny && (size < 4 || request[3] != target.operand))
        return false;
    return true;
}

}  // namespace

const char* FaultName(FaultKind kind) {
    for (const auto& entry : kNames)
        if (entry.kind == kind) return entry.name;
    // The empty string for a kind missing from the table.
    return "";
}

bool FaultKindNamed(const std::string& name, FaultKind* kind) {
    for (const auto& entry : kNames) {
        if (name == entry.name) {
            *kind = entry.kind;
            return true;
        }
    }
    return false;
}

void Faults::add(const Fault& fault) { faults_.push_back(fault); }

void Faults::clear() {
    faults_.clear();
    queueCheckFailures_ = 0;
    openFailures_ = 0;
}

const Fault* Faults::take(const uint8_t* request, size_t size, bool bootloader) {
    // Scanning from the back lets later faults win; used-up faults are skipped, and negative
    // counts are never lowered. The pointer stays valid until the next take.
    for (size_t i = faults_.size(); i-- > 0;) {
        Fault& fault = faults_[i];
        if (fault.remaining == 0 || !Hits(fault.target, request, size, bootloader)) continue;
        if (fault.remaining > 0) --fault.remaining;
        // A copy, so that a used-up fault can go at once.
        taken_ = fault;
        if (fault.remaining == 0) faults_.erase(faults_.begin() + static_cast<std::ptrdiff_t>(i));
        return &taken_;
    }
    return nullptr;
}

bool Faults::takeOne(int* count) {
    // 0 means no failure, negative means every one, positive counts down: 2 gives true, true, then
    // false.
    if (*count == 0) return false;
    if (*count > 0) --*count;
    return true;
}

void ApplyToReply(const Fault& fault, std::vector<uint8_t>* reply) {
    switch (fault.kind) {
    case FaultKind::NoAnswer:
    case FaultKind::FailedWrite:
        reply->clear();
        break;
    case FaultKind::ShortAnswer: {
        size_t length = fault.shortLength;
        // A length of 0, or one not shorter than the reply, cuts one byte: a 10-byte reply with
        // shortLength 12 becomes 9 bytes. An empty reply stays empty.
        if (length == 0 || length >= reply->size())
            length = reply->empty() ? 0 : reply->size() - 1;
        reply->resize(length);
        break;
    }
    case FaultKind::WrongEcho:
        // Inverts every bit of byte 0, so 0x10 becomes 0xEF.
        if (!reply->empty()) (*reply)[0] = static_cast<uint8_t>(~(*reply)[0]);
        break;
    }
}

}  // namespace boxsim
