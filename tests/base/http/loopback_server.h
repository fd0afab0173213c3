#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the client tests. Routes:
//   GET /hello     200 "hello from loopback"
//   POST /echo     200 with the request body
//   GET /redirect  302 to /hello
//   GET /big       200 with `big_size` bytes (byte i = i % 251)
//   GET /stall     headers never come (until the server stops)
//   anything else  404 "missing"
//   routes added by `route`, answered with their body (sent in the route's pieces)
// It serves one connection at a time and stops when destroyed. With `tls_t` it speaks HTTPS
// under a self-signed certificate for 127.0.0.1 made when the server starts; `certificate_file`
// names its PEM file, for a client to trust.
#include "platform/http/wininet.h"

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class loopback_server_t {
public:
    static constexpr std::size_t big_size = 3 * 1024 * 1024 + 17;

    struct tls_t {};
    loopback_server_t();
    explicit loopback_server_t(tls_t);
    ~loopback_server_t();
    int port() const { return port_; }
    std::string url(const std::string& path) const;
    const std::string& certificate_file() const { return certificate_file_; }

    // "POST /login.html" (verb, a blank and the path) answered 200 with `pieces`, one after
    // another `gap_ms` apart.
    void route(const std::string& request_line, std::vector<std::string> pieces, int gap_ms = 0);
    // The bodies the server received, in order.
    std::vector<std::string> bodies();
    // A port on 127.0.0.1 where nothing listens.
    static int closed_port();

    struct tls_context_t;
    struct connection_t;

private:
    struct route_t {
        std::vector<std::string> pieces;
        int gap_ms = 0;
    };
    void start();
    void run();
    void serve(connection_t& connection);

    std::unique_ptr<tls_context_t> tls_;
    std::string certificate_file_;
    std::mutex lock_;
    std::map<std::string, route_t> routes_;
    std::vector<std::string> bodies_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// While it lives, https requests trust only this certificate file (and no system one).
struct trusting_t {
    explicit trusting_t(const std::string& pem_file) { InternetSetTrustedCertificatesForTests(pem_file.c_str()); }
    ~trusting_t() { InternetSetTrustedCertificatesForTests(""); }
    trusting_t(const trusting_t&) = delete;
    trusting_t& operator=(const trusting_t&) = delete;
};
