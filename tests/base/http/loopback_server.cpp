#include "loopback_server.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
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

std::string head(int code, const char* reason, std::size_t length, const std::string& extra = "")
{
    return "HTTP/1.1 " + std::to_string(code) + " " + reason + "\r\nContent-Length: " + std::to_string(length) +
           "\r\nConnection: close\r\n" + extra + "\r\n";
}

std::string response(int code, const char* reason, const std::string& body, const std::string& extra = "")
{
    return head(code, reason, body.size(), extra) + body;
}

// A fresh P-256 key and a certificate for 127.0.0.1 signed by it, valid for a day.
bool make_self_signed(EVP_PKEY*& key, X509*& certificate)
{
    key = EVP_EC_gen("P-256");
    certificate = X509_new();
    if (!key || !certificate) return false;
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), static_cast<long>(std::rand() & 0x7fffffff) + 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 60 * 60);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(certificate, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* alt = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
    if (!alt) return false;
    X509_add_ext(certificate, alt, -1);
    X509_EXTENSION_free(alt);
    return X509_sign(certificate, key, EVP_sha256()) > 0;
}
} // namespace

struct loopback_server_t::tls_context_t {
    ~tls_context_t()
    {
        SSL_CTX_free(ctx);
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
    SSL_CTX* ctx = nullptr;
    X509* certificate = nullptr;
    EVP_PKEY* key = nullptr;
};

// One accepted socket, plain or under TLS.
struct loopback_server_t::connection_t {
    ~connection_t()
    {
        if (ssl) {
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        close(fd);
    }
    bool buffered() const { return ssl && SSL_pending(ssl) > 0; }
    ssize_t receive(char* buffer, std::size_t size)
    {
        return ssl ? SSL_read(ssl, buffer, static_cast<int>(size)) : recv(fd, buffer, size, 0);
    }
    bool send_all(const std::string& data)
    {
        std::size_t sent = 0;
        while (sent < data.size()) {
            const ssize_t n = ssl ? SSL_write(ssl, data.data() + sent, static_cast<int>(data.size() - sent))
                                  : send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }
    int fd = -1;
    SSL* ssl = nullptr;
};

loopback_server_t::loopback_server_t()
{
    start();
}

loopback_server_t::loopback_server_t(tls_t) : tls_(std::make_unique<tls_context_t>())
{
    tls_->ctx = SSL_CTX_new(TLS_server_method());
    if (!tls_->ctx || !make_self_signed(tls_->key, tls_->certificate) ||
        SSL_CTX_use_certificate(tls_->ctx, tls_->certificate) != 1 || SSL_CTX_use_PrivateKey(tls_->ctx, tls_->key) != 1)
        std::abort();
    start();
    certificate_file_ = (std::filesystem::temp_directory_path() /
                         ("loopback-" + std::to_string(getpid()) + "-" + std::to_string(port_) + ".pem"))
                            .string();
    std::string pem;
    BIO* out = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(out, tls_->certificate);
    char* bytes = nullptr;
    const long size = BIO_get_mem_data(out, &bytes);
    pem.assign(bytes, static_cast<std::size_t>(size));
    BIO_free(out);
    std::ofstream(certificate_file_, std::ios::binary) << pem;
}

void loopback_server_t::start()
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
    if (!certificate_file_.empty()) std::filesystem::remove(certificate_file_);
}

std::string loopback_server_t::url(const std::string& path) const
{
    return (tls_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) + path;
}

void loopback_server_t::route(const std::string& request_line, std::vector<std::string> pieces, int gap_ms)
{
    std::lock_guard lock(lock_);
    routes_[request_line] = {std::move(pieces), gap_ms};
}

std::vector<std::string> loopback_server_t::bodies()
{
    std::lock_guard lock(lock_);
    return bodies_;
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
        connection_t connection;
        connection.fd = accept(listener_, nullptr, nullptr);
        if (connection.fd < 0) continue;
        if (tls_) {
            // A client that stops halfway through the handshake does not hold the server.
            timeval wait{5, 0};
            setsockopt(connection.fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            connection.ssl = SSL_new(tls_->ctx);
            SSL_set_fd(connection.ssl, connection.fd);
            if (SSL_accept(connection.ssl) != 1) {
                ERR_clear_error();
                SSL_free(connection.ssl);
                connection.ssl = nullptr;
                continue;
            }
        }
        serve(connection);
    }
}

void loopback_server_t::serve(connection_t& connection)
{
    const int fd = connection.fd;
    std::string request;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::size_t header_end = std::string::npos;
    std::size_t content_length = 0;
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
        if (header_end != std::string::npos && request.size() >= header_end + 4 + content_length) break;
        pollfd p{fd, POLLIN, 0};
        if (!connection.buffered() && poll(&p, 1, 50) <= 0) continue;
        char buffer[4096];
        const ssize_t n = connection.receive(buffer, sizeof buffer);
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
    route_t found;
    bool routed = false;
    {
        std::lock_guard lock(lock_);
        bodies_.push_back(body);
        for (const auto& [start, route] : routes_) {
            if (line.starts_with(start + " ") || line.starts_with(start + "?")) {
                found = route;
                routed = true;
            }
        }
    }
    if (routed) {
        std::size_t length = 0;
        for (const std::string& piece : found.pieces)
            length += piece.size();
        if (!connection.send_all(head(200, "OK", length))) return;
        for (std::size_t i = 0; i < found.pieces.size(); ++i) {
            if (i && found.gap_ms) std::this_thread::sleep_for(std::chrono::milliseconds(found.gap_ms));
            if (!connection.send_all(found.pieces[i])) return;
        }
    } else if (line.starts_with("GET /hello ")) {
        connection.send_all(response(200, "OK", "hello from loopback"));
    } else if (line.starts_with("POST /echo ")) {
        connection.send_all(response(200, "OK", body));
    } else if (line.starts_with("GET /redirect ")) {
        connection.send_all(response(302, "Found", "", "Location: /hello\r\n"));
    } else if (line.starts_with("GET /big ")) {
        std::string big(big_size, '\0');
        for (std::size_t i = 0; i < big.size(); ++i)
            big[i] = static_cast<char>(i % 251);
        connection.send_all(response(200, "OK", big));
    } else if (line.starts_with("GET /stall ")) {
        while (!stop_)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } else {
        connection.send_all(response(404, "Not Found", "missing"));
    }
}
