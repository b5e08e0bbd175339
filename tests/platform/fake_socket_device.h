#pragma once
// A scripted device serving a Unix socket from a thread of the test: it logs
// every request and sends back whatever its handler returns for it.
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using Bytes = std::vector<uint8_t>;

// One message of the device socket protocol.
Bytes Msg(char type, const Bytes& payload = {});
// Messages sent in one go.
Bytes operator+(Bytes first, const Bytes& second);

class FakeSocketDevice {
public:
    using Handler = std::function<Bytes(char type, const Bytes& payload)>;

    // Serves `path`; without a handler it answers as a plain box whose
    // serial string is `serial` and which has no product string.
    FakeSocketDevice(const std::string& path, const std::string& serial, Handler handler = nullptr);
    ~FakeSocketDevice();

    // The answers of a plain box, for handlers that change only a few.
    Bytes plainAnswer(char type, const Bytes& payload) const;
    // Each request as its type and payload in hex, e.g. "F 01 01".
    std::vector<std::string> log() const;
    // Sends raw bytes on every connection that opened the device.
    void push(const Bytes& bytes);
    // Ends every connection, as a box that leaves the bus.
    void dropClients();

private:
    struct Client;
    void serve();
    void handle(Client& client, char type, const Bytes& payload);

    std::string path_;
    std::string serial_;
    Handler handler_;
    int listen_ = -1;
    int stop_[2] = {-1, -1};
    mutable std::mutex mutex_;
    std::vector<Client*> clients_;
    std::vector<std::string> log_;
    std::thread thread_;
};
