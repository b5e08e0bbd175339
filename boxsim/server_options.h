#pragma once
// The command line of quelta-boxsim.
#include <string>
#include <vector>

namespace boxsim {

struct ServerOptions {
    std::string dir;       // empty: the platform's device folder
    std::string name = "box0";
    std::string scenario;  // empty: the built-in demo state
    std::string log;       // empty: no log file
    bool help = false;
};

// False with `error` set for an unknown option, a missing value or a name
// that is not a plain file name.
bool ParseServerOptions(const std::vector<std::string>& args, ServerOptions* options,
                        std::string* error);

std::string ServerHelp();

}  // namespace boxsim
