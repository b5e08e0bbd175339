// quelta-boxsim: one simulated box on a Unix socket of the device folder.
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "box.h"
#include "device_server.h"
#include "platform/desktop.h"
#include "platform/device_folder.h"
#include "platform/usb_backend.h"
#include "scenario.h"
#include "server_options.h"

namespace {

// Each error path prints one prefixed line and makes main exit with 1.
int Fail(const std::string& message) {
    std::cerr << "quelta-boxsim: " << message << "\n";
    return 1;
}

// SIGINT and SIGTERM arrive on a descriptor the server polls.
int StopSignals() {
    // Blocking both signals keeps them from ending the process, so they only arrive as reads on
    // the signalfd.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    if (sigprocmask(SIG_BLOCK, &set, nullptr) != 0) return -1;
    return signalfd(-1, &set, SFD_CLOEXEC);
}

}  // namespace

int main(int argc, char** argv) {
    boxsim::ServerOptions options;
    std::string error;
    if (!boxsim::ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), &options,
                                    &error))
        return Fail(error + " (see --help)");
    if (options.help) {
        std::cout << boxsim::ServerHelp();
        return 0;
    }
    // The box's restarts run on the platform's millisecond tick count.
    boxsim::Box box(platform::GetTickCount);
    // A scenario file, when given, is applied to the box before logging or serving starts; a load
    // error ends the program.
    if (!options.scenario.empty() && !boxsim::LoadScenarioFile(options.scenario, &box, &error))
        return Fail(options.scenario + ": " + error);
    std::ofstream log;
    if (!options.log.empty()) {
        // Opened for appending, and each line is flushed so the file can be followed while the
        // simulator runs.
        log.open(options.log, std::ios::app);
        if (!log) return Fail("cannot write " + options.log);
        box.log().setObserver([&log](const boxsim::LogEntry& entry) {
            log << boxsim::FormatLogLine(entry) << '\n' << std::flush;
        });
    }
    const std::string dir = options.dir.empty() ? usb::DeviceFolder() : options.dir;
    // The socket is named after the box in the chosen folder: name box1 in folder d gives
    // d/box1.sock.
    const std::string socketPath = dir + "/" + options.name + ".sock";
    // Refused before anything is made on disk.
    if (!boxsim::SocketPathFits(socketPath)) return Fail("socket path too long: " + socketPath);
    // An existing folder is accepted here and then checked just like a new one.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return Fail("cannot make " + dir + ": " + std::strerror(errno));
    if (!usb::TrustedDeviceFolder(dir))
        return Fail(dir + " is not a private folder of this user");
    const int stopFd = StopSignals();
    if (stopFd < 0) return Fail(std::string("signals: ") + std::strerror(errno));
    boxsim::DeviceServer server(&box, socketPath);
    // A false return from run ends the program with its error message and exit status 1.
    if (!server.run(stopFd, &error)) return Fail(error);
    return 0;
}
