#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the client tests. Routes:
//   GET /hello     200 "hello from loopback"
//   POST /echo     200 with the request body
//   GET /redirect  302 to /hello
//   GET /big       200 with `big_size` bytes (byte i = i % 251)
//   GET /stall     headers never come (until the server stops)
//   anything else  404 "missing"
// It serves one connection at a time and stops when destroyed.
#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

class loopback_server_t {
public:
    static constexpr std::size_t big_size = 3 * 1024 * 1024 + 17;

    loopback_server_t();
    ~loopback_server_t();
    int port() const { return port_; }
    std::string url(const std::string& path) const;
    // A port on 127.0.0.1 where nothing listens.
    static int closed_port();

private:
    void run();
    void serve(int fd);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
