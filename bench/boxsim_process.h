#pragma once
// Runs quelta-boxsim as a child process serving one socket in a private
// device folder, for as long as this object lives, and points this
// process's USB library at that folder alone.
#include <string>
#include <sys/types.h>

class BoxsimProcess {
public:
    // A non-empty `scenario` is the text of a scenario file for the box.
    explicit BoxsimProcess(const std::string& name = "box0", const std::string& scenario = {});
    ~BoxsimProcess();
    BoxsimProcess(const BoxsimProcess&) = delete;
    BoxsimProcess& operator=(const BoxsimProcess&) = delete;

    bool running() const { return pid_ > 0; }
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    pid_t pid_ = -1;
};
