#pragma once
// The online account and the login to the information site. "UserAccount" keeps the user
// name and the site's login token in a ZF record; the password is never stored or shown: it is
// sent once, in the body of an HTTPS POST, when the player tests the login, and then wiped.
// The login runs on a worker thread whose results are built locally and published under a lock.
#include <string>
#include <utility>
#include <vector>

namespace halvex::system {

struct account_t {
    std::string user; // CP932, as typed
    std::string token;
};

// The stored account from "UserAccount" (read in whole; an unreadable record is none).
account_t stored_account();
bool account_exists();
// Stores the name (the token goes when the name changes) and clears the login state.
void store_account_user(const std::string& user);
// The "クリア" button: the account, the stored value, the pairs and the login state go.
void clear_account();

// The text stored in the record: "username=" and the escaped name, "&token=" and the
// escaped token; and its reading back (false without "username=").
std::string account_text(const account_t& account);
bool parse_account_text(const std::string& text, account_t& out);

using login_pairs_t = std::vector<std::pair<std::string, std::string>>;
// The site's reply: a code (-1 and "Error" for an empty reply), a message and key=value lines,
// split by the C library's strtok rules as the site's replies have always been read.
struct login_reply_t {
    int code = -1;
    std::string message = "Error";
    login_pairs_t pairs;
};
login_reply_t parse_login_reply(const std::string& reply);

// The POST body of a login: the update query, the name, and the password when one is given,
// else the stored token.
std::string login_body(const account_t& account, const std::string& password);

// Starts a login on the worker (none while one runs); `password` empty logs in by the token.
// False when nothing is sent: no consent, no account or no site.
bool start_login(std::string password);
bool login_running();
// Waits up to `milliseconds` for the running login; true once none runs.
bool wait_for_login(int milliseconds);
// The last finished login's answer, taken once: false while none is waiting.
bool take_login_result(bool& connected, login_reply_t& reply);
// The start button's silent login: waits up to a second for a running one, then logs in by
// the token (when allowed and stored) and waits up to five seconds. Answers `logged_in`.
bool silent_login();
// 1 once a login answered 100; cleared when the account changes.
bool logged_in();
// Ends the worker (at exit).
void end_login_worker();

} // namespace halvex::system
