#include "base/http/http_client.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {
std::mutex list_lock;
std::vector<HttpClient*>& client_list()
{
    static std::vector<HttpClient*> clients;
    return clients;
}

void forward_status(HINTERNET, DWORD_PTR context, DWORD status, void* info, DWORD info_length)
{
    // Requests carry their client as context; the root session's own notices carry none.
    auto* client = reinterpret_cast<HttpClient*>(context);
    if (client && client->callback) client->callback(status, info, info_length);
}

void close_handle(HINTERNET& h)
{
    if (h) InternetCloseHandle(h);
    h = nullptr;
}

void unlist(HttpClient* client)
{
    std::lock_guard lock(list_lock);
    auto& list = client_list();
    list.erase(std::remove(list.begin(), list.end(), client), list.end());
}
} // namespace

HttpClient::HttpClient(status_callback_t cb) : callback(std::move(cb))
{
    if (InternetAttemptConnect(0) != ERROR_SUCCESS) return;
    root = InternetOpenA(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!root) return;
    InternetSetStatusCallbackA(root, forward_status);
    std::lock_guard lock(list_lock);
    client_list().push_back(this);
}

HttpClient::~HttpClient()
{
    HttpClose(*this);
}

bool HttpOpenUrl(HttpClient& client, const char* url)
{
    if (!client.root) return false;
    close_handle(client.request);
    close_handle(client.connection);
    client.request =
        InternetOpenUrlA(client.root, url, nullptr, 0,
                         INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION,
                         reinterpret_cast<DWORD_PTR>(&client));
    return client.request != nullptr;
}

void HttpClose(HttpClient& client)
{
    close_handle(client.request);
    close_handle(client.connection);
    close_handle(client.root);
    unlist(&client);
}

std::size_t http_client_count()
{
    std::lock_guard lock(list_lock);
    return client_list().size();
}
