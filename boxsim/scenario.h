#pragma once
// Scenario files: a small text format that sets up a box on top of the demo
// state; kScenarioFormat describes it (quelta-boxsim --help shows it).
#include <cstddef>
#include <string>

namespace boxsim {

class Box;

extern const char kScenarioFormat[];

// A scenario file larger than this is refused.
constexpr size_t kMaxScenarioBytes = 4 << 20;
// An error quotes at most this many bytes of a word.
constexpr size_t kQuotedWordBytes = 40;

// False, with "line N: why" in `error`, at the first line that does not parse.
// Words of the line quoted in `error` have control and non-ASCII bytes
// escaped as \xHH; a longer word is cut to kQuotedWordBytes.
bool ApplyScenario(const std::string& text, Box* box, std::string* error);
// False, with the reason in `error`, for a file that cannot be read, is no
// regular file or is larger than kMaxScenarioBytes, and as ApplyScenario.
bool LoadScenarioFile(const std::string& path, Box* box, std::string* error);

}  // namespace boxsim
