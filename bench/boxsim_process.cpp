/*
 * Starts the simulator in a fresh temporary folder, waits for its socket to appear, and points the
 * USB library at that folder. The destructor stops and reaps the child, then removes the folder.
 * If the folder cannot be made or the spawn fails, running() stays false; a socket that never
 * appears does not change it.
 */
#include "boxsim_process.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

BoxsimProcess::BoxsimProcess(const std::string& name, const std::string& scenario)
{
    // The benchmark measures the simulated box: a box plugged into this
    // machine would be listed first and sent real requests.
    setenv("QUELTA_USB_IDS", "", 1);
    // mkdtemp replaces the X's in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/quelta-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return;
    folder_ = pattern;
    const std::string program = QUELTA_BOXSIM_PATH;
    std::vector<std::string> args{program, "--dir", folder_, "--name", name};
    if (!scenario.empty()) {
        const std::string file = folder_ + "/scenario.txt";
        std::ofstream(file) << scenario;
        args.insert(args.end(), {"--scenario", file});
    }
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
        return;
    }
    const auto socket = std::filesystem::path(folder_) / (name + ".sock");
    // Up to 200 polls of 10 ms, about two seconds, before going on regardless.
    for (int i = 0; i < 200 && !std::filesystem::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Set only after a successful spawn, so a failed start never redirects the library.
    setenv("QUELTA_USB_DIR", folder_.c_str(), 1);
}

BoxsimProcess::~BoxsimProcess()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Waiting reaps the child, so no zombie outlives the object.
        waitpid(pid_, nullptr, 0);
    }
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}
