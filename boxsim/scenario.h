#pragma once
// Scenario files: a small text format that sets up a box on top of the demo
// state. One directive a line; a line whose first word begins with "#" is a
// comment; numbers are decimal, bytes and opcodes hexadecimal (two digits a
// byte, blanks optional).
//
//   block INDEX BYTES...              settings-block bytes from INDEX (0-61),
//                                     the read-only switch bytes included
//   page PAGE OFFSET BYTES...         page data from OFFSET (offset 0 is reply byte 2)
//   text PAGE OFFSET TEXT             the rest of the line as Latin-1, then a zero
//   edid NAME OFFSET BYTES...         NAME: tx0 tx1 (sinks), rx0 rx1 (presented),
//                                     table1 ... table100
//   edid NAME checksums               recompute both block checksums
//   pcb VALUE                         PCB revision
//   busy READS                        settings reads that report busy after B4
//   delay leave|boot|app MS           restart timing
//   fault [read|write|boot] OP[:OPERAND] KIND [COUNT]
//                                     KIND noanswer, short, short=N, wrongecho,
//                                     failwrite; COUNT requests (default all)
//   fault queuecheck [COUNT]          failing receive-queue checks
//   fault open [COUNT]                failing opens
//   start bootloader                  the box starts in its bootloader
//
// What the scenario sets is also what a factory reset brings back.
#include <string>

namespace boxsim {

class Box;

// False, with "line N: why" in `error`, at the first line that does not parse.
bool ApplyScenario(const std::string& text, Box* box, std::string* error);
bool LoadScenarioFile(const std::string& path, Box* box, std::string* error);

}  // namespace boxsim
