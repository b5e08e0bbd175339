#pragma once
// Scenario files: a small text format that sets up a box on top of the demo
// state; kScenarioFormat describes it (quelta-boxsim --help shows it).
#include <string>

namespace boxsim {

class Box;

extern const char kScenarioFormat[];

// False, with "line N: why" in `error`, at the first line that does not parse.
bool ApplyScenario(const std::string& text, Box* box, std::string* error);
bool LoadScenarioFile(const std::string& path, Box* box, std::string* error);

}  // namespace boxsim
