#include "loopback_server.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int listen_on_loopback(int& port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return fd;
}

bool send_all(int fd, const std::string& data)
{
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

std::string response(int code, const char* reason, const std::string& body, const std::string& extra = "")
{
    return "HTTP/1.1 " + std::to_string(code) + " " + reason + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + extra + "\r\n" + body;
}
} // namespace

loopback_server_t::loopback_server_t()
{
    listener_ = listen_on_loopback(port_);
    if (listener_ < 0) std::abort();
    thread_ = std::thread([this] { run(); });
}

loopback_server_t::~loopback_server_t()
{
    stop_ = true;
    thread_.join();
    close(listener_);
}

std::string loopback_server_t::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int loopback_server_t::closed_port()
{
    int port = 0;
    const int fd = listen_on_loopback(port);
    close(fd);
    return port;
}

void loopback_server_t::run()
{
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        const int fd = accept(listener_, nullptr, nullptr);
        if (fd < 0) continue;
        serve(fd);
        close(fd);
    }
}

void loopback_server_t::serve(int fd)
{
    std::string request;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::size_t header_end = std::string::npos;
    std::size_t content_length = 0;
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
        if (header_end != std::string::npos && request.size() >= header_end + 4 + content_length) break;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        char buffer[4096];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        request.append(buffer, static_cast<std::size_t>(n));
        if (header_end == std::string::npos && (header_end = request.find("\r\n\r\n")) != std::string::npos) {
            const char* cl = strcasestr(request.c_str(), "\r\nContent-Length:");
            if (cl && cl < request.c_str() + header_end) content_length = std::strtoul(cl + 17, nullptr, 10);
        }
    }
    if (header_end == std::string::npos) return;
    const std::string line = request.substr(0, request.find("\r\n"));
    const std::string body = request.substr(header_end + 4, content_length);
    if (line.starts_with("GET /hello ")) {
        send_all(fd, response(200, "OK", "hello from loopback"));
    } else if (line.starts_with("POST /echo ")) {
        send_all(fd, response(200, "OK", body));
    } else if (line.starts_with("GET /redirect ")) {
        send_all(fd, response(302, "Found", "", "Location: /hello\r\n"));
    } else if (line.starts_with("GET /big ")) {
        std::string big(big_size, '\0');
        for (std::size_t i = 0; i < big.size(); ++i)
            big[i] = static_cast<char>(i % 251);
        send_all(fd, response(200, "OK", big));
    } else if (line.starts_with("GET /stall ")) {
        while (!stop_)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } else {
        send_all(fd, response(404, "Not Found", "missing"));
    }
}
