#pragma once
// The build's check of the carried HEX file: stricter than the updater's
// parse, so that the program never carries a text that parses by accident.
#include <string>

namespace updater {

// True when every line is a well-formed upper-case record 00 inside 0x1400 to
// 0xFBFF, the last one is the end record, and each line ends in one LF.
// Otherwise `error` names the line and the fault.
bool CheckHexText(const std::string& text, std::string* error);

}  // namespace updater
