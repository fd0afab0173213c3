#pragma once
// Requests to the information site and the update server. Every request goes through one
// transport seam (the program installs the libcurl one; tests their own), is sent only with
// the player's consent ("ConnectNetwork") and only over HTTPS, and is logged without its query.
#include <cstddef>
#include <functional>
#include <string>

namespace halvex::system {

// Where the online services are: build-time values, empty by default, which means "no network".
struct online_addresses_t {
    std::string info_site;     // the information site's base address, ending in "/"
    std::string update_server; // the update server's base address, ending in "/"
    std::string release_key;   // the release public key (Ed25519, 64 hexadecimal digits)
};
online_addresses_t& online_addresses();

struct site_request_t {
    std::string verb = "GET";
    std::string url;
    std::string headers;      // "Name: value" lines, CR LF between
    std::string body;         // a POST's form body
    std::size_t limit = 4096; // the longest reply kept; a longer one fails
};

struct site_reply_t {
    long status = 0; // the HTTP status
    std::string body;
};

class site_transport_t {
public:
    virtual ~site_transport_t() = default;
    // False when no reply came (no connection, a failed read, a reply over the limit).
    virtual bool send(const site_request_t& request, site_reply_t& reply) = 0;
    // A GET whose body goes to `sink` piece by piece (false from it stops the transfer);
    // `length` gets the announced Content-Length, -1 when there is none. False when the
    // transfer failed or was stopped.
    using sink_t = std::function<bool(const char* bytes, std::size_t size)>;
    virtual bool download(const std::string& url, const sink_t& sink, long& status, long long& length) = 0;
};
// The program installs wininet_site_transport at start-up; the stand-in has no network.
void set_site_transport(site_transport_t* transport);
// Requests over the platform's WinINet-shaped client (libcurl, certificates verified).
site_transport_t& wininet_site_transport();

// Whether the player allowed online use ("ConnectNetwork", off until asked).
bool network_allowed();
// Sends through the installed transport: false without consent, for an address that is not
// https, or when no reply came; logs the failure with the address cut before its query.
bool site_send(const site_request_t& request, site_reply_t& reply, const char* caller);
// The same for a streamed download.
bool site_download(const std::string& url, const site_transport_t::sink_t& sink, long& status, long long& length,
                   const char* caller);

} // namespace halvex::system
