#include "system/online/site.h"

#include "base/http/http_client.h"
#include "base/http/url.h"
#include "base/log.h"
#include "base/registry.h"
#include "base/seams.h"

#include <cstdlib>
#include <utility>

#ifndef HALVEX_INFO_SITE_URL
#define HALVEX_INFO_SITE_URL ""
#endif
#ifndef HALVEX_UPDATE_SERVER_URL
#define HALVEX_UPDATE_SERVER_URL ""
#endif
#ifndef HALVEX_RELEASE_KEY
#define HALVEX_RELEASE_KEY ""
#endif

namespace halvex::system {
namespace {

class offline_transport_t final : public site_transport_t {
public:
    bool send(const site_request_t&, site_reply_t&) override { return false; }
    bool download(const std::string&, const sink_t&, long&, long long&) override { return false; }
};

offline_transport_t offline_site_transport;
seams::slot_t<site_transport_t> site_transport_slot(offline_site_transport);

// Reads the reply to its end: false on a failed read or past the limit.
bool read_site_reply(HINTERNET request, std::size_t limit, site_reply_t& reply)
{
    DWORD status = 0, size = sizeof status;
    if (HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
        reply.status = long(status);
    char chunk[4096];
    for (;;) {
        DWORD read = 0;
        if (!InternetReadFile(request, chunk, sizeof chunk, &read)) return false;
        if (!read) return true;
        if (reply.body.size() + read > limit) return false;
        reply.body.append(chunk, read);
    }
}

// "https://host[:port]/path" into its parts; false for anything else.
bool split_https_address(const std::string& url, std::string& host, INTERNET_PORT& port, std::string& object)
{
    constexpr std::string_view scheme = "https://";
    if (!url.starts_with(scheme)) return false;
    const std::size_t slash = url.find('/', scheme.size());
    const std::string authority = url.substr(scheme.size(), slash == std::string::npos ? slash : slash - scheme.size());
    object = slash == std::string::npos ? "/" : url.substr(slash);
    const std::size_t colon = authority.rfind(':');
    port = INTERNET_DEFAULT_HTTPS_PORT;
    host = authority;
    if (colon != std::string::npos && authority.find(']', colon) == std::string::npos) {
        host = authority.substr(0, colon);
        const std::string digits = authority.substr(colon + 1);
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const unsigned long n = std::stoul(digits);
        if (n == 0 || n > 65535) return false;
        port = INTERNET_PORT(n);
    }
    return !host.empty() && host.find('@') == std::string::npos;
}

class wininet_transport_t final : public site_transport_t {
public:
    bool send(const site_request_t& request, site_reply_t& reply) override
    {
        HttpClient client;
        if (!client.root) return false;
        bool ok = false;
        if (request.verb == "GET") {
            client.request =
                InternetOpenUrlA(client.root, request.url.c_str(), request.headers.c_str(),
                                 DWORD(request.headers.size()), INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0);
            ok = client.request && read_site_reply(client.request, request.limit, reply);
        } else {
            std::string host, object;
            INTERNET_PORT port = 0;
            if (!split_https_address(request.url, host, port, object)) return false;
            client.connection = InternetConnectA(client.root, host.c_str(), port, nullptr, nullptr,
                                                 INTERNET_SERVICE_HTTP, INTERNET_FLAG_SECURE, 0);
            if (client.connection)
                client.request = HttpOpenRequestA(client.connection, request.verb.c_str(), object.c_str(), nullptr,
                                                  nullptr, nullptr, INTERNET_FLAG_SECURE | INTERNET_FLAG_RELOAD, 0);
            std::string body = request.body;
            ok = client.request &&
                 HttpSendRequestA(client.request, request.headers.c_str(), DWORD(request.headers.size()), body.data(),
                                  DWORD(body.size())) &&
                 read_site_reply(client.request, request.limit, reply);
            // The body may hold a password: it does not outlive the request.
            std::fill(body.begin(), body.end(), '\0');
        }
        HttpClose(client);
        return ok;
    }
    bool download(const std::string& url, const sink_t& sink, long& status, long long& length) override
    {
        HttpClient client;
        if (!client.root) return false;
        client.request = InternetOpenUrlA(client.root, url.c_str(), nullptr, 0,
                                          INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0);
        bool ok = client.request != nullptr;
        if (ok) {
            DWORD code = 0, size = sizeof code;
            if (HttpQueryInfoA(client.request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size, nullptr))
                status = long(code);
            char header[128] = {};
            size = sizeof header - 1;
            length = HttpQueryInfoA(client.request, HTTP_QUERY_CONTENT_LENGTH, header, &size, nullptr)
                         ? std::atoll(header)
                         : -1;
            // At least 64 KiB a read: a reply that trickles in still moves in whole chunks.
            std::string chunk(64 * 1024, '\0');
            for (;;) {
                DWORD read = 0;
                if (!InternetReadFile(client.request, chunk.data(), DWORD(chunk.size()), &read)) {
                    ok = false;
                    break;
                }
                if (!read) break;
                if (!sink(chunk.data(), read)) {
                    ok = false;
                    break;
                }
            }
        }
        HttpClose(client);
        return ok;
    }
};

} // namespace

online_addresses_t& online_addresses()
{
    static online_addresses_t addresses{HALVEX_INFO_SITE_URL, HALVEX_UPDATE_SERVER_URL, HALVEX_RELEASE_KEY};
    return addresses;
}

void set_site_transport(site_transport_t* transport)
{
    site_transport_slot.install("set_site_transport", transport);
}

site_transport_t& wininet_site_transport()
{
    static wininet_transport_t transport;
    return transport;
}

bool network_allowed()
{
    return main_setting_dword("ConnectNetwork", 0) != 0;
}

bool site_send(const site_request_t& request, site_reply_t& reply, const char* caller)
{
    reply = {};
    if (!network_allowed()) return false;
    const std::string shown = address_for_log(request.url);
    if (!request.url.starts_with("https://")) {
        log_write_line((std::string(caller) + ": refused: not an https address: " + shown + "\r\n").c_str());
        return false;
    }
    if (site_transport_slot->send(request, reply)) return true;
    log_write_line((std::string(caller) + ": Connect failed : " + shown + "\r\n").c_str());
    reply = {};
    return false;
}

bool site_download(const std::string& url, const site_transport_t::sink_t& sink, long& status, long long& length,
                   const char* caller)
{
    status = 0;
    length = -1;
    if (!network_allowed()) return false;
    const std::string shown = address_for_log(url);
    if (!url.starts_with("https://")) {
        log_write_line((std::string(caller) + ": refused: not an https address: " + shown + "\r\n").c_str());
        return false;
    }
    // A transfer its reader stopped is no connection failure.
    bool stopped = false;
    const site_transport_t::sink_t reader = [&](const char* bytes, std::size_t size) {
        stopped = !sink(bytes, size);
        return !stopped;
    };
    if (site_transport_slot->download(url, reader, status, length)) return true;
    if (!stopped) log_write_line((std::string(caller) + ": Connect failed : " + shown + "\r\n").c_str());
    return false;
}

} // namespace halvex::system
