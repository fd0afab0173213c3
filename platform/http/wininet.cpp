#include "platform/http/wininet.h"

#include "platform/win32/file.h"

#include <chrono>
#include <cstring>
#include <curl/curl.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <strings.h>

namespace {
using clock_type = std::chrono::steady_clock;

enum class kind_t { root, connection, request };

struct handle_t {
    explicit handle_t(kind_t k) : kind(k) {}
    virtual ~handle_t() = default;
    kind_t kind;
    DWORD_PTR context = 0;
};

struct root_t : handle_t {
    root_t() : handle_t(kind_t::root) {}
    std::string agent;
    bool direct = false;
    DWORD connect_timeout_ms = 60000;
    DWORD receive_timeout_ms = 30000;
    INTERNET_STATUS_CALLBACK callback = nullptr;
};

struct connection_t : handle_t {
    connection_t() : handle_t(kind_t::connection) {}
    std::shared_ptr<root_t> root;
    std::string base; // scheme://host:port
};

struct request_t : handle_t {
    request_t() : handle_t(kind_t::request) {}
    ~request_t() override
    {
        if (multi && easy) curl_multi_remove_handle(multi, easy);
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
        if (header_list) curl_slist_free_all(header_list);
    }
    std::shared_ptr<root_t> root;
    std::string url;
    std::string verb = "GET";
    std::string post_body;
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    curl_slist* header_list = nullptr;
    std::string headers; // the final response's header block
    std::string body;    // received and not yet read
    std::size_t body_read = 0;
    bool headers_done = false;
    bool done = false;
    CURLcode result = CURLE_OK;
    clock_type::time_point last_activity;
};

std::mutex registry_lock;
std::map<HINTERNET, std::shared_ptr<handle_t>>& registry()
{
    static std::map<HINTERNET, std::shared_ptr<handle_t>> handles;
    return handles;
}

template <class T> std::shared_ptr<T> find(HINTERNET h, kind_t kind)
{
    std::lock_guard lock(registry_lock);
    const auto it = registry().find(h);
    if (it == registry().end() || it->second->kind != kind) return nullptr;
    return std::static_pointer_cast<T>(it->second);
}

HINTERNET add(std::shared_ptr<handle_t> h)
{
    std::lock_guard lock(registry_lock);
    HINTERNET id = h.get();
    registry().emplace(id, std::move(h));
    return id;
}

void notify(const root_t& root, HINTERNET h, DWORD_PTR context, DWORD status)
{
    if (root.callback && root.callback != INTERNET_INVALID_STATUS_CALLBACK)
        root.callback(h, context, status, nullptr, 0);
}

std::mutex trusted_lock;
std::string& trusted_certificates()
{
    static std::string file;
    return file;
}

void global_init()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

DWORD error_from_curl(CURLcode code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return ERROR_INTERNET_TIMEOUT;
    case CURLE_URL_MALFORMAT: return ERROR_INTERNET_INVALID_URL;
    case CURLE_UNSUPPORTED_PROTOCOL: return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT: return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR: return ERROR_INTERNET_SEC_CERT_ERRORS;
    default: return ERROR_INTERNET_CONNECTION_ABORTED;
    }
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* r = static_cast<request_t*>(user);
    r->body.append(data, size * count);
    r->headers_done = true;
    return size * count;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* r = static_cast<request_t*>(user);
    const std::string_view line(data, size * count);
    // Each response of a redirect chain starts with its status line; keep the last block.
    if (line.starts_with("HTTP/")) r->headers.clear();
    r->headers.append(line);
    if (line == "\r\n" || line == "\n") {
        long code = 0;
        curl_easy_getinfo(r->easy, CURLINFO_RESPONSE_CODE, &code);
        if (code < 300 || code >= 400 || code == 304) r->headers_done = true;
    }
    return size * count;
}

// Drives the transfer until `ready` holds, the transfer ends or no byte came for the
// receive timeout. False on timeout.
template <class Ready> bool pump(request_t& r, Ready ready)
{
    while (!ready() && !r.done) {
        int running = 0;
        const std::size_t before = r.body.size() + r.headers.size();
        curl_multi_perform(r.multi, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(r.multi, &queued)) {
            if (msg->msg == CURLMSG_DONE) {
                r.done = true;
                r.result = msg->data.result;
            }
        }
        if (r.body.size() + r.headers.size() != before) r.last_activity = clock_type::now();
        if (ready() || r.done) break;
        const auto idle = clock_type::now() - r.last_activity;
        if (idle >= std::chrono::milliseconds(r.root->receive_timeout_ms)) return false;
        curl_multi_poll(r.multi, nullptr, 0, 50, nullptr);
    }
    return true;
}

bool start(request_t& r, const char* extra_headers, DWORD extra_length)
{
    global_init();
    r.easy = curl_easy_init();
    r.multi = curl_multi_init();
    if (!r.easy || !r.multi) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    CURL* e = r.easy;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A secure request never follows a redirect to a plain one.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, r.url.starts_with("https:") ? "https" : "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    {
        std::lock_guard lock(trusted_lock);
        if (!trusted_certificates().empty()) {
            curl_easy_setopt(e, CURLOPT_CAINFO, trusted_certificates().c_str());
            curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
        }
    }
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.root->connect_timeout_ms));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &r);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &r);
    if (!r.root->agent.empty()) curl_easy_setopt(e, CURLOPT_USERAGENT, r.root->agent.c_str());
    if (r.root->direct) curl_easy_setopt(e, CURLOPT_PROXY, "");
    if (r.verb == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.post_body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.post_body.c_str());
    } else if (r.verb == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (r.verb != "GET") {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.verb.c_str());
    }
    if (extra_headers) {
        std::string all = extra_length == static_cast<DWORD>(-1) || extra_length == 0
                              ? std::string(extra_headers)
                              : std::string(extra_headers, extra_length);
        std::size_t pos = 0;
        while (pos < all.size()) {
            std::size_t eol = all.find_first_of("\r\n", pos);
            if (eol == std::string::npos) eol = all.size();
            const std::string line = all.substr(pos, eol - pos);
            if (!line.empty()) r.header_list = curl_slist_append(r.header_list, line.c_str());
            pos = eol + 1;
        }
        if (r.header_list) curl_easy_setopt(e, CURLOPT_HTTPHEADER, r.header_list);
    }
    curl_multi_add_handle(r.multi, e);
    r.last_activity = clock_type::now();
    if (!pump(r, [&] { return r.headers_done; })) {
        SetLastError(ERROR_INTERNET_TIMEOUT);
        return false;
    }
    if (r.done && r.result != CURLE_OK) {
        SetLastError(error_from_curl(r.result));
        return false;
    }
    return true;
}

std::string header_value(const std::string& block, std::string_view name)
{
    std::size_t pos = 0;
    while (pos < block.size()) {
        std::size_t eol = block.find('\n', pos);
        if (eol == std::string::npos) eol = block.size();
        std::string_view line(block.data() + pos, eol - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t colon = line.find(':');
        if (colon == name.size() && strncasecmp(line.data(), name.data(), name.size()) == 0) {
            std::string_view v = line.substr(colon + 1);
            while (!v.empty() && (v.front() == ' ' || v.front() == '\t'))
                v.remove_prefix(1);
            return std::string(v);
        }
        pos = eol + 1;
    }
    return {};
}
} // namespace

DWORD InternetAttemptConnect(DWORD)
{
    return ERROR_SUCCESS;
}

HINTERNET InternetOpenA(const char* agent, DWORD access_type, const char*, const char*, DWORD)
{
    global_init();
    auto root = std::make_shared<root_t>();
    if (agent) root->agent = agent;
    root->direct = access_type == INTERNET_OPEN_TYPE_DIRECT;
    return add(std::move(root));
}

INTERNET_STATUS_CALLBACK InternetSetStatusCallbackA(HINTERNET handle, INTERNET_STATUS_CALLBACK callback)
{
    const auto root = find<root_t>(handle, kind_t::root);
    if (!root) return INTERNET_INVALID_STATUS_CALLBACK;
    const INTERNET_STATUS_CALLBACK old = root->callback;
    root->callback = callback;
    return old;
}

BOOL InternetSetOptionA(HINTERNET handle, DWORD option, void* buffer, DWORD length)
{
    const auto root = find<root_t>(handle, kind_t::root);
    if (!root || !buffer || length < sizeof(DWORD)) {
        SetLastError(root ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DWORD value;
    std::memcpy(&value, buffer, sizeof value);
    if (option == INTERNET_OPTION_CONNECT_TIMEOUT)
        root->connect_timeout_ms = value;
    else if (option == INTERNET_OPTION_RECEIVE_TIMEOUT)
        root->receive_timeout_ms = value;
    else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

HINTERNET InternetOpenUrlA(HINTERNET root_handle, const char* url, const char* headers, DWORD headers_length, DWORD,
                           DWORD_PTR context)
{
    const auto root = find<root_t>(root_handle, kind_t::root);
    if (!root || !url) {
        SetLastError(root ? ERROR_INTERNET_INVALID_URL : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto r = std::make_shared<request_t>();
    r->root = root;
    r->url = url;
    r->context = context;
    if (!start(*r, headers, headers_length)) return nullptr;
    HINTERNET h = add(r);
    notify(*root, h, context, INTERNET_STATUS_RESPONSE_RECEIVED);
    return h;
}

HINTERNET InternetConnectA(HINTERNET root_handle, const char* server, INTERNET_PORT port, const char*, const char*,
                           DWORD service, DWORD flags, DWORD_PTR context)
{
    const auto root = find<root_t>(root_handle, kind_t::root);
    if (!root || !server || service != INTERNET_SERVICE_HTTP) {
        SetLastError(root ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto c = std::make_shared<connection_t>();
    c->root = root;
    c->context = context;
    const bool secure = (flags & INTERNET_FLAG_SECURE) || port == INTERNET_DEFAULT_HTTPS_PORT;
    if (port == 0) port = secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
    c->base = std::string(secure ? "https://" : "http://") + server + ":" + std::to_string(port);
    return add(std::move(c));
}

HINTERNET HttpOpenRequestA(HINTERNET connection, const char* verb, const char* object, const char*, const char*,
                           const char**, DWORD, DWORD_PTR context)
{
    const auto c = find<connection_t>(connection, kind_t::connection);
    if (!c) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto r = std::make_shared<request_t>();
    r->root = c->root;
    r->context = context;
    if (verb && *verb) r->verb = verb;
    std::string path = object && *object ? object : "/";
    if (path.front() != '/') path.insert(path.begin(), '/');
    r->url = c->base + path;
    return add(std::move(r));
}

BOOL HttpSendRequestA(HINTERNET request, const char* headers, DWORD headers_length, void* body, DWORD body_length)
{
    const auto r = find<request_t>(request, kind_t::request);
    if (!r || r->easy) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (body && body_length) r->post_body.assign(static_cast<const char*>(body), body_length);
    notify(*r->root, request, r->context, INTERNET_STATUS_REQUEST_SENT);
    if (!start(*r, headers, headers_length)) return FALSE;
    notify(*r->root, request, r->context, INTERNET_STATUS_RESPONSE_RECEIVED);
    return TRUE;
}

BOOL HttpQueryInfoA(HINTERNET request, DWORD info_level, void* buffer, DWORD* buffer_length, DWORD*)
{
    const auto r = find<request_t>(request, kind_t::request);
    if (!r || !r->easy || !buffer_length) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::string value;
    switch (info_level & 0xFFFF) {
    case HTTP_QUERY_CONTENT_LENGTH: value = header_value(r->headers, "Content-Length"); break;
    case HTTP_QUERY_STATUS_CODE: {
        long code = 0;
        curl_easy_getinfo(r->easy, CURLINFO_RESPONSE_CODE, &code);
        if (code) value = std::to_string(code);
        break;
    }
    default: break;
    }
    if (value.empty()) {
        SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
        return FALSE;
    }
    if (info_level & HTTP_QUERY_FLAG_NUMBER) {
        if (!buffer || *buffer_length < sizeof(DWORD)) {
            *buffer_length = sizeof(DWORD);
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        const DWORD n = static_cast<DWORD>(std::strtoul(value.c_str(), nullptr, 10));
        std::memcpy(buffer, &n, sizeof n);
        *buffer_length = sizeof n;
        return TRUE;
    }
    if (!buffer || *buffer_length < value.size() + 1) {
        *buffer_length = static_cast<DWORD>(value.size() + 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, value.c_str(), value.size() + 1);
    *buffer_length = static_cast<DWORD>(value.size());
    return TRUE;
}

BOOL InternetReadFile(HINTERNET request, void* buffer, DWORD bytes_to_read, DWORD* read)
{
    const auto r = find<request_t>(request, kind_t::request);
    if (read) *read = 0;
    if (!r || !r->easy || !read || (!buffer && bytes_to_read)) {
        SetLastError(r ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!pump(*r, [&] { return r->body.size() > r->body_read; })) {
        SetLastError(ERROR_INTERNET_TIMEOUT);
        return FALSE;
    }
    const std::size_t ready = r->body.size() - r->body_read;
    if (ready == 0 && r->done && r->result != CURLE_OK) {
        SetLastError(error_from_curl(r->result));
        return FALSE;
    }
    const std::size_t n = std::min<std::size_t>(ready, bytes_to_read);
    if (n) std::memcpy(buffer, r->body.data() + r->body_read, n);
    r->body_read += n;
    if (r->body_read == r->body.size()) {
        r->body.clear();
        r->body_read = 0;
    }
    *read = static_cast<DWORD>(n);
    return TRUE;
}

BOOL InternetQueryDataAvailable(HINTERNET request, DWORD* available, DWORD, DWORD_PTR)
{
    const auto r = find<request_t>(request, kind_t::request);
    if (!r || !r->easy || !available) {
        SetLastError(r ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!pump(*r, [&] { return r->body.size() > r->body_read; })) {
        SetLastError(ERROR_INTERNET_TIMEOUT);
        return FALSE;
    }
    *available = static_cast<DWORD>(std::min<std::size_t>(r->body.size() - r->body_read, 0xFFFFFFFFu));
    return TRUE;
}

BOOL InternetCloseHandle(HINTERNET handle)
{
    std::shared_ptr<handle_t> h;
    {
        std::lock_guard lock(registry_lock);
        const auto it = registry().find(handle);
        if (it == registry().end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        h = std::move(it->second);
        registry().erase(it);
    }
    std::shared_ptr<root_t> root;
    if (h->kind == kind_t::root)
        root = std::static_pointer_cast<root_t>(h);
    else if (h->kind == kind_t::connection)
        root = std::static_pointer_cast<connection_t>(h)->root;
    else
        root = std::static_pointer_cast<request_t>(h)->root;
    notify(*root, handle, h->context, INTERNET_STATUS_HANDLE_CLOSING);
    return TRUE;
}

void InternetSetTrustedCertificatesForTests(const char* pem_file)
{
    std::lock_guard lock(trusted_lock);
    trusted_certificates() = pem_file ? pem_file : "";
}
