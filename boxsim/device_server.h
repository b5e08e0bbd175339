#pragma once
// Serves one simulated box on a Unix socket in the device socket protocol:
// one host at a time holds it open, any connection may ask for its strings.
// While the box is off the bus the socket file is gone.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "box.h"
#include "platform/device_socket_protocol.h"

namespace boxsim {

// True when `path` fits a Unix socket address.
bool SocketPathFits(const std::string& path);

class DeviceServer {
public:
    // Connections held at once; a client beyond them has its connection closed.
    static constexpr size_t kMaxConnections = 64;

    DeviceServer(Box* box, std::string socketPath);
    ~DeviceServer();
    DeviceServer(const DeviceServer&) = delete;
    DeviceServer& operator=(const DeviceServer&) = delete;

    // Serves until `stopFd` becomes readable (a signalfd for SIGINT and
    // SIGTERM); false with `error` set when the socket cannot be made.
    bool run(int stopFd, std::string* error);

private:
    struct Connection {
        int fd = -1;
        usb::wire::FrameReader reader{usb::wire::Direction::HostToDevice};
        std::vector<uint8_t> out;
        bool holdsOpen = false;
        bool ending = false;  // drop once `out` is sent
    };

    bool listen(std::string* error);
    void stopListening();
    void accept();
    // False when the connection is over.
    bool receive(Connection* c);
    void answer(Connection* c, const usb::wire::Frame& frame);
    bool sendPending(Connection* c);
    void drop(size_t index);
    bool followBus(std::string* error);
    // Closes a client that cannot be served, keeping its backlog slot from
    // waking the loop again; false when even that failed.
    bool refuseOne();
    int pollTimeout() const;

    Box* box_;
    std::string path_;
    int listenFd_ = -1;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::vector<uint8_t> reply_;
    // Held back so that a client can still be refused when this process has
    // no descriptors left.
    int reserveFd_ = -1;
    // While descriptors are short, the listening socket rests until then.
    std::chrono::steady_clock::time_point acceptResumes_{};
};

}  // namespace boxsim
