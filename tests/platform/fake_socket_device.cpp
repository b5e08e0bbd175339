/*
 * Serves a Unix stream socket as a scripted device on one background thread. serve() polls a stop
 * pipe, the listening socket and every accepted connection. Bytes read from a connection feed that
 * connection's host-to-device FrameReader, and each complete request goes to handle(). handle()
 * logs the request, takes an answer from the handler or plainAnswer() and sends it back. mutex_
 * guards clients_, log_ and the opened flags, which the test thread reaches through log(), push()
 * and dropClients() while the thread serves. The destructor stops the thread through the pipe
 * before it frees any connection.
 */
#include "fake_socket_device.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "device_socket_protocol.h"

// One accepted connection, created and freed only on the serving thread. opened turns true on an
// 'O' request, and push() sends only to opened connections. reader keeps partial frames across
// recv calls.
struct FakeSocketDevice::Client {
    int fd;
    bool opened = false;
    usb::wire::FrameReader reader{usb::wire::Direction::HostToDevice};
};

// Frames one message with AppendMessage: the type byte, a two-byte big-endian length, then the
// payload, so Msg('o', {0}) gives 'o' 00 01 00.
Bytes Msg(char type, const Bytes& payload)
{
    Bytes out;
    usb::wire::AppendMessage(&out, static_cast<uint8_t>(type), payload.data(), payload.size());
    return out;
}

// first is taken by value and extended, so a + b + c builds one buffer that push() or a handler's
// answer sends at once.
Bytes operator+(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

FakeSocketDevice::FakeSocketDevice(const std::string& path, const std::string& serial,
                                   Handler handler)
    : path_(path), serial_(serial), handler_(std::move(handler))
{
    // snprintf cuts a path longer than sun_path to fit, keeping the final NUL.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
    listen_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Any failing step throws before the thread starts, so serve() only ever runs with a listening
    // socket and a stop pipe in place.
    if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
        || listen(listen_, 8) != 0 || pipe(stop_) != 0)
        throw std::runtime_error("cannot serve " + path);
    thread_ = std::thread([this] { serve(); });
}

// The byte written to stop_[1] makes stop_[0] readable, so serve() returns. Joining first means
// the thread no longer touches clients_ when they are freed below.
FakeSocketDevice::~FakeSocketDevice()
{
    (void)!write(stop_[1], "x", 1);
    thread_.join();
    for (Client* client : clients_) {
        close(client->fd);
        delete client;
    }
    close(listen_);
    close(stop_[0]);
    close(stop_[1]);
    // Removes the socket file, which bind would otherwise find in place when a later device serves
    // the same path.
    unlink(path_.c_str());
}

// 'S' with option 0 gets the serial string in 's', and any other option gets 'e'. 'O' and 'W' get
// a single zero byte, and 'F' and 'C' get an empty 'f' or 'c'. Unknown types get no bytes at all.
// payload[0] exists for any 'S' coming through serve(), as the host-to-device reader passes 'S'
// only with exactly one byte.
Bytes FakeSocketDevice::plainAnswer(char type, const Bytes& payload) const
{
    switch (type) {
    case 'S':
        return payload[0] == 0 ? Msg('s', Bytes(serial_.begin(), serial_.end())) : Msg('e');
    case 'O': return Msg('o', {0});
    case 'W': return Msg('w', {0});
    case 'F': return Msg('f');
    case 'C': return Msg('c');
    default: return {};
    }
}

// Returns a copy taken under the lock, so the caller holds a snapshot while the thread goes on
// logging.
std::vector<std::string> FakeSocketDevice::log() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
}

void FakeSocketDevice::push(const Bytes& bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // MSG_NOSIGNAL turns a send to a closed peer into an ignored error instead of SIGPIPE.
    for (Client* client : clients_)
        if (client->opened)
            (void)!send(client->fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

void FakeSocketDevice::dropClients()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // shutdown rather than close: the serving thread then reads end of stream and closes and frees
    // each client itself, so no fd it polls is closed under it.
    for (Client* client : clients_)
        shutdown(client->fd, SHUT_RDWR);
}

void FakeSocketDevice::handle(Client& client, char type, const Bytes& payload)
{
    // For type 'F' with payload 01 01 the entry becomes "F 01 01". Each byte adds a space and two
    // hex digits, which fit hex[4] with the NUL.
    std::string entry(1, type);
    for (uint8_t byte : payload) {
        char hex[4];
        std::snprintf(hex, sizeof(hex), " %02X", byte);
        entry += hex;
    }
    // The handler runs without mutex_ held, so it may call push() or log(), which take the same
    // non-recursive mutex.
    const Bytes answer = handler_ ? handler_(type, payload) : plainAnswer(type, payload);
    // The log and the opened flag change under the lock, as log() and push() read them from the
    // test thread.
    std::lock_guard<std::mutex> lock(mutex_);
    log_.push_back(entry);
    if (type == 'O')
        client.opened = true;
    // One send, so the host finds the whole answer on its socket at once.
    (void)!send(client.fd, answer.data(), answer.size(), MSG_NOSIGNAL);
}

void FakeSocketDevice::serve()
{
    for (;;) {
        // The poll set is rebuilt each turn since connections come and go. Index 0 is the stop
        // pipe, 1 the listener, and the rest are the clients in list order.
        std::vector<pollfd> fds{{stop_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (Client* client : clients_)
                fds.push_back({client->fd, POLLIN, 0});
        }
        // A failed poll, as on an interrupt, just polls again.
        if (poll(fds.data(), fds.size(), -1) < 0)
            continue;
        // Any event on the stop pipe ends serving before new connections or requests are looked
        // at.
        if (fds[0].revents)
            return;
        if (fds[1].revents & POLLIN) {
            // A new connection joins the poll set from the next turn on.
            const int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                std::lock_guard<std::mutex> lock(mutex_);
                clients_.push_back(new Client{fd});
            }
        }
        for (size_t i = 2; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            Client* client = nullptr;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                for (Client* c : clients_)
                    if (c->fd == fds[i].fd)
                        client = c;
            }
            uint8_t buffer[4096];
            // One recv of up to 4096 bytes. A result of 0 means the peer closed or dropClients()
            // shut the connection down.
            const ssize_t got = recv(client->fd, buffer, sizeof(buffer), 0);
            if (got > 0)
                client->reader.append(buffer, static_cast<size_t>(got));
            usb::wire::Frame frame;
            usb::wire::ReadResult result;
            // Handles every whole request already buffered. The loop ends on NeedMore, which keeps
            // a partial frame for the next recv, or on Malformed.
            while ((result = client->reader.next(&frame)) == usb::wire::ReadResult::Message)
                handle(*client, static_cast<char>(frame.type),
                       Bytes(frame.payload, frame.payload + frame.length));
            // Requests read before an end of stream are still answered above. The connection is
            // then closed and removed, as it is for a malformed frame, which the reader would keep
            // reporting.
            if (got <= 0 || result == usb::wire::ReadResult::Malformed) {
                std::lock_guard<std::mutex> lock(mutex_);
                close(client->fd);
                clients_.erase(std::find(clients_.begin(), clients_.end(), client));
                delete client;
            }
        }
    }
}
