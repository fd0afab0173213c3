#pragma once
// The program's HTTP client: one root session per client, at most one open request. Open
// clients are kept in a program-wide list.
#include "platform/http/wininet.h"

#include <cstddef>
#include <functional>

class HttpClient {
public:
    // Receives the session's status notifications (INTERNET_STATUS_*).
    using status_callback_t = std::function<void(DWORD status, void* info, DWORD info_length)>;

    // Opens the root session only when the machine may connect; otherwise every handle
    // stays null and every request fails at once.
    explicit HttpClient(status_callback_t callback = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HINTERNET root = nullptr;
    HINTERNET connection = nullptr;
    HINTERNET request = nullptr;
    status_callback_t callback;
};

// Closes the request and connection, then opens the URL (a GET that always reloads and
// writes no cache) and keeps its request handle. False at once without a root session.
bool HttpOpenUrl(HttpClient& client, const char* url);
// Closes all three handles and takes the client off the list.
void HttpClose(HttpClient& client);
// The number of clients in the program-wide list.
std::size_t http_client_count();
