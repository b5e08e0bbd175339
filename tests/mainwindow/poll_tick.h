/*
 * Drives one poll tick of the window on the in-process box and supplies the requests and status
 * messages a tick is checked against. Tick delivers the timer event, W and the read constants
 * spell requests byte for byte, Writes and Show pick out and print what the window sent, and
 * ReadFault aims a fault at reads of one page or opcode.
 */
#pragma once
// One poll tick of the window on the in-process box, and the requests and
// messages a tick is judged by.
#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>
#include <QTimerEvent>

#include <vector>

#include "poll_timer.h"
#include "window_on_box.h"

using Bytes = std::vector<uint8_t>;

// One tick as the timer delivers it.
inline void Tick(WindowOnBox& f) {
    // sendEvent dispatches the event before it returns, without going through the event loop.
    QTimerEvent tick(PollTimerId);
    QCoreApplication::sendEvent(f.window.get(), &tick);
}

// Direction 0x10 marks a write; for example W(5, 1) is 10 04 E0 05 01.
inline Bytes W(uint8_t id, uint8_t value) {
    return {0x10, 0x04, 0xE0, id, value};
}

inline std::vector<Bytes> Writes(WindowOnBox& f) {
    std::vector<Bytes> writes;
    // Writes start with 0x10 and reads with 0x11, so this keeps only the writes, in the order they
    // were sent.
    for (const Bytes& r : f.requests())
        if (r[0] == 0x10)
            writes.push_back(r);
    return writes;
}

// For example, W(5, 1) then kSettingsRead print as "10 04 E0 05 01 | 11 40 E1".
inline QString Show(const std::vector<Bytes>& requests) {
    QStringList lines;
    for (const Bytes& r : requests)
        lines << QByteArray(reinterpret_cast<const char*>(r.data()), int(r.size())).toHex(' ').toUpper();
    return lines.join(" | ");
}

inline const Bytes kSettingsRead{0x11, 64, 0xE1};
inline const Bytes kOsdParamRead{0x11, 30, 0xE0, 11};
inline const Bytes kOsdTextRead{0x11, 64, 0xE0, 12};
// The status readout's sixteen reads, in order.
inline const std::vector<Bytes> kStatusReads = {
    {0x11, 60, 0xE0, 1},  {0x11, 60, 0xE0, 2},  {0x11, 60, 0xE0, 5},  {0x11, 60, 0xE0, 6},
    {0x11, 60, 0xE0, 7},  {0x11, 60, 0xE0, 8},  {0x11, 33, 0xE0, 3},  {0x11, 33, 0xE0, 4},
    {0x11, 33, 0xE0, 17}, {0x11, 33, 0xE0, 20}, {0x11, 33, 0xE0, 21}, {0x11, 33, 0xE0, 22},
    {0x11, 33, 0xE0, 23}, {0x11, 19, 0xE0, 18}, {0x11, 33, 0xE0, 19}, {0x11, 28, 0xE0, 13},
};

inline std::vector<Bytes> TickRequests() {
    // The settings, OSD parameter and OSD text reads come first, then the sixteen status reads.
    std::vector<Bytes> all = {kSettingsRead, kOsdParamRead, kOsdTextRead};
    all.insert(all.end(), kStatusReads.begin(), kStatusReads.end());
    return all;
}

// `page` -1: every read of that opcode.
inline boxsim::Fault ReadFault(uint8_t opcode, int page, boxsim::FaultKind kind) {
    boxsim::Fault fault;
    fault.target.direction = 0x11;
    fault.target.opcode = opcode;
    fault.target.operand = page;
    fault.kind = kind;
    return fault;
}

inline const Message kReadingError{"Error: reading", 1000};
inline const Message kValuesError{"Error Reading values", 4000};
inline const Message kPageError{"...", 2000};
