/*
 * Serves one Box over a Unix stream socket from a single poll loop. run listens, then on each pass
 * polls the stop descriptor, the listening socket and every connection. It reads host frames into
 * each connection's reader, answers them through the Box into that connection's out buffer, and
 * sends as much as the socket takes. Poll slot 2+i belongs to connections_[i], so connections are
 * dropped from the back. Dropping a connection that holds the box open closes the box. followBus
 * removes the socket and every connection while the box is off the bus, and listens again when it
 * returns.
 */
#include "device_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace boxsim {

namespace wire = usb::wire;

namespace {

// A host that stops reading is cut off rather than buffered without end.
constexpr size_t kMaxPending = 1 << 20;
// How long the listening socket rests when descriptors have run out.
constexpr std::chrono::milliseconds kAcceptBackOff{100};

// The spare descriptor kept in reserveFd_; -1 when it cannot be opened.
int OpenReserve() { return open("/dev/null", O_RDONLY | O_CLOEXEC); }

// False when the path and its terminating NUL do not fit sun_path: if sun_path holds N bytes, a
// path of N-1 characters fits and one of N does not.
bool MakeAddress(const std::string& path, sockaddr_un* address) {
    *address = {};
    address->sun_family = AF_UNIX;
    if (path.size() >= sizeof(address->sun_path)) return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// A socket file left by a server that is gone may be replaced; a live one,
// or any other kind of file, may not.
bool ClearStaleSocket(const std::string& path, const sockaddr_un& address, std::string* error) {
    struct stat info {};
    // Failing lstat, normally because no file exists, leaves nothing to clear; lstat does not
    // follow links, so a symlink to a socket counts as not a socket.
    if (lstat(path.c_str(), &info) != 0) return true;
    if (!S_ISSOCK(info.st_mode)) {
        *error = path + " exists and is not a socket";
        return false;
    }
    // A successful connect means some server is accepting there; a refused one marks the file
    // stale. If no probe socket can be made, the file is treated as stale and unlinked.
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool live = probe >= 0 &&
                      connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (probe >= 0) close(probe);
    if (live) {
        *error = path + " is already served";
        return false;
    }
    unlink(path.c_str());
    return true;
}

// Appends one framed message to out; the payload is empty by default.
void Put(std::vector<uint8_t>* out, uint8_t type, const uint8_t* payload = nullptr, size_t n = 0) {
    wire::AppendMessage(out, type, payload, n);
}

void PutByte(std::vector<uint8_t>* out, uint8_t type, uint8_t value) { Put(out, type, &value, 1); }

}  // namespace

bool SocketPathFits(const std::string& path) {
    sockaddr_un address;
    return MakeAddress(path, &address);
}

// The reserve is opened up front, so one exists before descriptors run short.
DeviceServer::DeviceServer(Box* box, std::string socketPath)
    : box_(box), path_(std::move(socketPath)), reserveFd_(OpenReserve()) {}

// Connections go first, so one holding the box open releases it before the socket file is removed.
DeviceServer::~DeviceServer() {
    while (!connections_.empty()) drop(connections_.size() - 1);
    stopListening();
    if (reserveFd_ >= 0) close(reserveFd_);
}

bool DeviceServer::listen(std::string* error) {
    sockaddr_un address;
    if (!MakeAddress(path_, &address)) {
        *error = "socket path too long: " + path_;
        return false;
    }
    if (!ClearStaleSocket(path_, address, error)) return false;
    // Bound under a staging name and renamed once it listens, so that the
    // socket file never appears before a client can connect to it.
    const std::string staging = path_ + ".new";
    sockaddr_un stagingAddress;
    const bool staged = MakeAddress(staging, &stagingAddress);
    // A staging file left by an earlier run would make bind fail.
    if (staged) unlink(staging.c_str());
    // When path_ plus ".new" does not fit an address, the socket is bound directly at path_.
    const sockaddr_un& bound = staged ? stagingAddress : address;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // Each failing step leaves errno for the message; the staging file and descriptor are then
    // removed.
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0 ||
        ::listen(fd, 16) != 0 || (staged && rename(staging.c_str(), path_.c_str()) != 0)) {
        *error = "cannot serve " + path_ + ": " + std::strerror(errno);
        if (staged) unlink(staging.c_str());
        if (fd >= 0) close(fd);
        return false;
    }
    listenFd_ = fd;
    // Scripts and tests wait for this line.
    std::printf("quelta-boxsim: serving %s\n", path_.c_str());
    std::fflush(stdout);
    return true;
}

// Does nothing when not listening; otherwise closes the socket and removes its file.
void DeviceServer::stopListening() {
    if (listenFd_ < 0) return;
    close(listenFd_);
    listenFd_ = -1;
    unlink(path_.c_str());
}

void DeviceServer::accept() {
    // The listening socket is non-blocking, so the loop ends at the first failure, normally once
    // the backlog is empty. Clients beyond kMaxConnections are accepted and closed at once.
    for (;;) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            // Out of descriptors or memory: the client would wake every poll.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // When even refusing fails, the listening socket is left out of poll for
                // kAcceptBackOff.
                if (!refuseOne()) acceptResumes_ = std::chrono::steady_clock::now() + kAcceptBackOff;
            }
            return;
        }
        if (connections_.size() >= kMaxConnections) {
            close(fd);
            continue;
        }
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        connections_.push_back(std::move(c));
    }
}

bool DeviceServer::refuseOne() {
    // Frees the reserve to make room for one accept, closes the accepted client, and reopens the
    // reserve. True only when a client was refused and the reserve is back.
    if (reserveFd_ < 0) reserveFd_ = OpenReserve();
    if (reserveFd_ < 0) return false;
    close(reserveFd_);
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) close(fd);
    reserveFd_ = OpenReserve();
    return fd >= 0 && reserveFd_ >= 0;
}

int DeviceServer::pollTimeout() const {
    using namespace std::chrono;
    // The earlier of the box's next change and the end of the accept back-off; -1 waits without
    // limit. With 40 ms to a change and 100 ms of back-off left, the result is 40.
    int timeout = -1;
    const int64_t untilChange = box_->msUntilChange();
    // A negative msUntilChange means the box has no change pending.
    if (untilChange >= 0) timeout = static_cast<int>(std::min<int64_t>(untilChange, 0x7FFFFFFF));
    const auto now = steady_clock::now();
    if (acceptResumes_ > now) {
        // The extra millisecond keeps poll from waking just before the back-off ends.
        const auto rest = duration_cast<milliseconds>(acceptResumes_ - now).count() + 1;
        timeout = timeout < 0 ? static_cast<int>(rest) : std::min(timeout, static_cast<int>(rest));
    }
    return timeout;
}

void DeviceServer::drop(size_t index) {
    Connection& c = *connections_[index];
    if (c.holdsOpen) box_->close();
    close(c.fd);
    // Later connections shift down one index.
    connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(index));
}

// What came before the host hung up is still carried out.
bool DeviceServer::receive(Connection* c) {
    // Reads until the socket would block, the peer closes or fails, or a read comes back short.
    // False when the peer has closed or failed, after the frames already read are answered; a
    // malformed frame ends the connection at once.
    uint8_t buffer[4096];
    bool ended = false;
    for (;;) {
        const ssize_t got = recv(c->fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ended = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            break;
        }
        c->reader.append(buffer, static_cast<size_t>(got));
        if (static_cast<size_t>(got) < sizeof buffer) break;  // saves a recv per exchange
    }
    wire::Frame frame;
    while (!c->ending) {
        const wire::ReadResult result = c->reader.next(&frame);
        if (result == wire::ReadResult::Malformed) return false;
        if (result == wire::ReadResult::NeedMore) break;
        answer(c, frame);
    }
    return !ended;
}

// After the host's C nothing more counts.
void DeviceServer::answer(Connection* c, const wire::Frame& frame) {
    std::vector<uint8_t>* out = &c->out;
    switch (frame.type) {
    case wire::kString: {
        std::string text;
        // Payload byte 0 selects the USB string.
        if (box_->usbString(frame.payload[0], &text))
            Put(out, wire::kStringText, reinterpret_cast<const uint8_t*>(text.data()), text.size());
        else
            Put(out, wire::kNoString);
        break;
    }
    case wire::kOpen: {
        // A connection that already holds the box open is refused with status 1, as it is when the
        // box refuses to open; 0 means opened.
        const bool opened = !c->holdsOpen && box_->open();
        if (opened) c->holdsOpen = true;
        PutByte(out, wire::kOpened, opened ? 0 : 1);
        break;
    }
    case wire::kWrite: {
        // The reply goes first, so that it is queued when the host sees w.
        const bool accepted = c->holdsOpen && box_->write(frame.payload, frame.length, &reply_);
        if (accepted && !reply_.empty()) Put(out, wire::kData, reply_.data(), reply_.size());
        PutByte(out, wire::kWritten, accepted ? 0 : 1);
        break;
    }
    case wire::kFlush:
        Put(out, wire::kFlushed);
        break;
    // Every frame type not matched above is answered as a close.
    default:  // kClose
        Put(out, wire::kClosed);
        if (c->holdsOpen) box_->close();
        c->holdsOpen = false;
        c->ending = true;
        break;
    }
}

bool DeviceServer::sendPending(Connection* c) {
    size_t sent = 0;
    while (sent < c->out.size()) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error, which ends the connection, instead
        // of SIGPIPE.
        const ssize_t n = send(c->fd, c->out.data() + sent, c->out.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    c->out.erase(c->out.begin(), c->out.begin() + static_cast<std::ptrdiff_t>(sent));
    // Whatever could not be sent stays in out. False above 1 MiB pending, or once an ending
    // connection has sent everything, so run drops it.
    if (c->out.size() > kMaxPending) return false;
    return !(c->ending && c->out.empty());
}

// Off the bus the box has no socket; back on it, it has one again.
bool DeviceServer::followBus(std::string* error) {
    const bool onBus = box_->onBus();
    if (!onBus && listenFd_ >= 0) {
        while (!connections_.empty()) drop(connections_.size() - 1);
        stopListening();
        std::printf("quelta-boxsim: off the bus\n");
        std::fflush(stdout);
    } else if (onBus && listenFd_ < 0) {
        return listen(error);
    }
    return true;
}

bool DeviceServer::run(int stopFd, std::string* error) {
    if (!listen(error)) return false;
    std::vector<pollfd> fds;
    for (;;) {
        fds.clear();
        fds.push_back({stopFd, POLLIN, 0});
        // During back-off the listening socket stays in fds with no events, so connection slots
        // keep starting at 2; poll ignores a descriptor of -1.
        const bool accepting = listenFd_ >= 0 && std::chrono::steady_clock::now() >= acceptResumes_;
        fds.push_back({listenFd_, static_cast<short>(accepting ? POLLIN : 0), 0});
        for (const auto& c : connections_)
            fds.push_back({c->fd, static_cast<short>(POLLIN | (c->out.empty() ? 0 : POLLOUT)), 0});
        if (poll(fds.data(), fds.size(), pollTimeout()) < 0 && errno != EINTR) {
            *error = std::string("poll: ") + std::strerror(errno);
            return false;
        }
        // A readable stop descriptor ends the run before any other event is handled.
        if (fds[0].revents) return true;
        // Connections first: those accepted now are not in `fds` yet.
        for (size_t i = connections_.size(); i-- > 0;) {
            Connection* c = connections_[i].get();
            const short events = fds[2 + i].revents;
            bool alive = true;
            if (events & POLLIN) alive = receive(c);
            else if (events & (POLLHUP | POLLERR)) alive = false;
            if (alive) alive = sendPending(c);
            if (!alive) drop(i);
        }
        if (fds[1].revents & POLLIN) accept();
        // Checked on every pass, so the socket follows the bus within one poll timeout.
        if (!followBus(error)) return false;
    }
}

}  // namespace boxsim
