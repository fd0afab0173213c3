#include "system/online/account.h"

#include "app/settings.h"
#include "base/http/url.h"
#include "base/log.h"
#include "base/path.h"
#include "base/registry.h"
#include "base/zip.h"
#include "platform/win32/memory.h"
#include "system/online/site.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace halvex::system {
namespace {

constexpr const char* account_value = "UserAccount";
constexpr std::size_t login_reply_limit = 4096;
constexpr std::size_t most_login_pairs = 128;
// An escaped name or token longer than this is no account the site made.
constexpr std::size_t longest_account_text = 4096;

void wipe_text(std::string& s)
{
    std::fill(s.begin(), s.end(), '\0');
    s.clear();
}

std::string account_escaped(const std::string& text)
{
    std::string buffer(text.size() * 3 + 1, '\0');
    UrlEscape(text.c_str(), buffer.data(), buffer.size());
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

std::string account_unescaped(const std::string& text)
{
    // UrlUnescape writes at most 1023 characters and the terminator.
    std::string buffer(1024, '\0');
    UrlUnescape(text.substr(0, 1023).c_str(), buffer.data());
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

// The value after "key=" up to the next "&", unescaped; false without the key.
bool account_field(const std::string& text, const std::string& key, std::string& out)
{
    std::size_t at = text.starts_with(key + "=") ? 0 : text.find("&" + key + "=");
    if (at == std::string::npos) return false;
    at += (at == 0 ? 0 : 1) + key.size() + 1;
    out = account_unescaped(text.substr(at, text.find('&', at) - at));
    return true;
}

// strtok over a string: each call skips leading delimiters of its own set and ends the token
// at the next one, going on after that one character.
class strtok_tokens_t {
public:
    explicit strtok_tokens_t(const std::string& text) : s_(text) {}
    bool next(const char* delimiters, std::string& token, std::size_t* ended_at = nullptr)
    {
        const std::size_t begin = s_.find_first_not_of(delimiters, at_);
        if (begin == std::string::npos) {
            at_ = s_.size();
            return false;
        }
        const std::size_t end = s_.find_first_of(delimiters, begin);
        token = s_.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        at_ = end == std::string::npos ? s_.size() : end + 1;
        if (ended_at) *ended_at = end;
        return true;
    }
    void move_to(std::size_t at) { at_ = at; }

private:
    const std::string& s_;
    std::size_t at_ = 0;
};

struct login_state_t {
    std::mutex lock;
    std::condition_variable ended;
    std::thread worker;
    bool running = false;
    bool waiting = false; // a finished login's result not yet taken
    bool connected = false;
    login_reply_t reply;
};
login_state_t& login_state()
{
    static login_state_t s;
    return s;
}
std::atomic<bool> logged_in_flag{false};

void write_stored_account(const account_t& account)
{
    std::string text = account_text(account);
    DWORD size = 0;
    void* record = ByteToZip(6, text.c_str(), DWORD(text.size() + 1), &size);
    wipe_text(text);
    if (!record) return;
    registry_write_binary("main", account_value, record, size);
    LocalFree(record);
}

// Takes a finished login's result into the program (main thread): the pairs for the scripts,
// the login state and the site's token.
void apply_login(const login_reply_t& reply)
{
    app::set_login_result_pairs(reply.pairs);
    if (reply.code != 100) return;
    logged_in_flag = true;
    for (const auto& [key, value] : reply.pairs)
        if (key == "token") {
            account_t account = stored_account();
            if (account.user.empty() || account.token == value) break;
            account.token = value;
            write_stored_account(account);
            break;
        }
}

} // namespace

std::string account_text(const account_t& account)
{
    return "username=" + account_escaped(account.user) + "&token=" + account_escaped(account.token);
}

bool parse_account_text(const std::string& text, account_t& out)
{
    out = {};
    if (!account_field(text, "username", out.user)) return false;
    account_field(text, "token", out.token);
    return true;
}

account_t stored_account()
{
    account_t account;
    DWORD type = 0, size = 0;
    // The whole value, however long it is up to the limit: a record cut short would not unpack.
    std::string record(longest_account_text + 1, '\0');
    if (!registry_read_value(HKEY_CURRENT_USER, "main", account_value, &type, record.data(), DWORD(record.size()),
                             &size) ||
        size == 0)
        return account;
    if (type != REG_BINARY || size > longest_account_text) {
        log_write_line("account: the stored UserAccount is no account record; it counts as none\r\n");
        return account;
    }
    DWORD length = 0;
    char* text = static_cast<char*>(ZipToByte(record.data(), size, &length, true));
    if (!text) {
        log_write_line("account: the stored UserAccount cannot be read; it counts as none\r\n");
        return account;
    }
    std::string plain(text, strnlen(text, length));
    std::fill(text, text + length, '\0');
    LocalFree(text);
    if (!parse_account_text(plain, account))
        log_write_line("account: the stored UserAccount holds no user name; it counts as none\r\n");
    wipe_text(plain);
    return account;
}

bool account_exists()
{
    return !stored_account().user.empty();
}

void store_account_user(const std::string& user)
{
    account_t account = stored_account();
    if (account.user != user) account = {user, ""};
    write_stored_account(account);
    logged_in_flag = false;
}

void clear_account()
{
    registry_delete_value(HKEY_CURRENT_USER, "main", account_value);
    app::set_login_result_pairs({});
    logged_in_flag = false;
}

login_reply_t parse_login_reply(const std::string& reply)
{
    login_reply_t out;
    strtok_tokens_t tokens(reply);
    std::string code;
    if (!tokens.next(" ", code)) {
        out.code = -1;
        out.message = "Error";
        return out;
    }
    out.code = std::atoi(code.c_str());
    out.message.clear();
    tokens.next("\r\n", out.message);
    std::string key, value;
    std::size_t equals = 0;
    while (out.pairs.size() < most_login_pairs && tokens.next("=", key, &equals)) {
        if (equals != std::string::npos && equals + 1 < reply.size() &&
            (reply[equals + 1] == '\r' || reply[equals + 1] == '\n')) {
            out.pairs.emplace_back(key, "");
            tokens.move_to(equals + 1);
            continue;
        }
        if (!tokens.next("\r\n", value)) break;
        out.pairs.emplace_back(key, value);
    }
    return out;
}

std::string login_body(const account_t& account, const std::string& password)
{
    std::string body = update_query_string() + "&username=" + account_escaped(account.user);
    if (!password.empty())
        body += "&password=" + account_escaped(password);
    else
        body += "&token=" + account_escaped(account.token);
    return body;
}

bool start_login(std::string password)
{
    login_state_t& s = login_state();
    const std::string site = online_addresses().info_site;
    const account_t account = stored_account();
    std::unique_lock<std::mutex> hold(s.lock);
    if (s.running || !network_allowed() || site.empty() || account.user.empty() ||
        (password.empty() && account.token.empty())) {
        wipe_text(password);
        return false;
    }
    if (s.worker.joinable()) s.worker.join();
    s.running = true;
    s.waiting = false;
    site_request_t request;
    request.verb = "POST";
    request.url = site + product_key + "/../login.html";
    request.headers = "Content-Type: application/x-www-form-urlencoded";
    request.body = login_body(account, password);
    request.limit = login_reply_limit;
    wipe_text(password);
    s.worker = std::thread([request = std::move(request)]() mutable {
        site_reply_t reply;
        const bool connected = site_send(request, reply, "login");
        wipe_text(request.body);
        // Built here, published under the lock: a wait that gave up reads none of it half-made.
        login_reply_t parsed = connected ? parse_login_reply(reply.body) : login_reply_t{};
        wipe_text(reply.body);
        login_state_t& st = login_state();
        std::lock_guard<std::mutex> done(st.lock);
        st.connected = connected;
        st.reply = std::move(parsed);
        st.running = false;
        st.waiting = true;
        st.ended.notify_all();
    });
    return true;
}

bool login_running()
{
    std::lock_guard<std::mutex> hold(login_state().lock);
    return login_state().running;
}

bool wait_for_login(int milliseconds)
{
    login_state_t& s = login_state();
    std::unique_lock<std::mutex> hold(s.lock);
    return s.ended.wait_for(hold, std::chrono::milliseconds(milliseconds), [&] { return !s.running; });
}

bool take_login_result(bool& connected, login_reply_t& reply)
{
    login_state_t& s = login_state();
    {
        std::lock_guard<std::mutex> hold(s.lock);
        if (!s.waiting) return false;
        s.waiting = false;
        connected = s.connected;
        reply = std::move(s.reply);
        s.reply = {};
    }
    if (connected) apply_login(reply);
    return true;
}

bool silent_login()
{
    wait_for_login(1000);
    if (!login_running() && start_login({})) wait_for_login(5000);
    bool connected = false;
    login_reply_t reply;
    take_login_result(connected, reply);
    return logged_in();
}

bool logged_in()
{
    return logged_in_flag;
}

void end_login_worker()
{
    login_state_t& s = login_state();
    std::thread worker;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        worker = std::move(s.worker);
    }
    if (worker.joinable()) worker.join();
    std::lock_guard<std::mutex> hold(s.lock);
    s.waiting = false;
    s.reply = {};
}

} // namespace halvex::system
