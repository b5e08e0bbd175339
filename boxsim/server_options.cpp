/*
 * Turns the argument list into ServerOptions and builds the help text. Arguments are read in
 * order: the help flag only sets help and parsing goes on, and each value option takes the next
 * argument. A later repeat of an option overwrites the earlier value, and the name is checked only
 * after every argument has been read.
 */
#include "server_options.h"

#include "scenario.h"

namespace boxsim {

bool ParseServerOptions(const std::vector<std::string>& args, ServerOptions* options,
                        std::string* error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options->help = true;
            continue;
        }
        // value points at the field the option fills. It stays null for any other argument, which
        // makes that argument unknown.
        std::string* value = nullptr;
        if (arg == "--dir") value = &options->dir;
        else if (arg == "--name") value = &options->name;
        else if (arg == "--scenario") value = &options->scenario;
        else if (arg == "--log") value = &options->log;
        if (!value) {
            *error = "unknown option " + arg;
            return false;
        }
        // A value option given last, or followed by an empty string, is refused, so "--name ''"
        // cannot leave the name empty.
        if (i + 1 == args.size() || args[i + 1].empty()) {
            *error = arg + " wants a value";
            return false;
        }
        *value = args[++i];
    }
    // The name becomes a file name inside the folder, never a path.
    if (options->name.find('/') != std::string::npos || options->name == "." ||
        options->name == "..") {
        *error = "--name must be a plain name, not a path";
        return false;
    }
    return true;
}

// The usage text ends with kScenarioFormat, so --help also documents the scenario directives.
std::string ServerHelp() {
    return std::string(
               "Usage: quelta-boxsim [options]\n"
               "Serves one simulated QUELTA box on a Unix socket, as the USB stand-in\n"
               "library expects it, until SIGINT or SIGTERM.\n"
               "\n"
               "Options:\n"
               "  --dir D         device folder (default: $QUELTA_USB_DIR, else\n"
               "                  $XDG_RUNTIME_DIR/quelta-usb, else /tmp/quelta-usb-<uid>)\n"
               "  --name N        serve the socket N.sock (default: box0)\n"
               "  --scenario F    set the box up from scenario file F on top of the\n"
               "                  built-in demo state (default: the demo state alone)\n"
               "  --log F         append one line per request and its reply, in hex, to F\n"
               "  --help          show this text\n"
               "\n"
               "When the box restarts (into its bootloader and back) its socket file\n"
               "goes away and comes back.\n"
               "\n") +
           kScenarioFormat;
}

}  // namespace boxsim
