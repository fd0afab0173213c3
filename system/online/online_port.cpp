#include "system/online/online_port.h"

#include "base/http/url.h"
#include "base/path.h"
#include "script/functions/online_functions.h"
#include "system/online/account.h"
#include "system/online/site.h"
#include "system/online/update_check.h"

namespace halvex::system {
namespace {

constexpr std::size_t game_server_reply_limit = 4096;

class services_port_t final : public script::online_port_t {
public:
    bool is_login() override { return network_allowed() && logged_in(); }
    bool check_update() override { return is_update_available(); }
    std::string request_game_server(const std::string& path, const std::string& params) override
    {
        const std::string site = online_addresses().info_site;
        if (site.empty() || !is_login()) return {};
        const account_t account = stored_account();
        if (account.user.empty()) return {};
        site_request_t request;
        request.url = site + (path.empty() ? "" : std::string(product_key) + "/" + path);
        request.url += (request.url.find('?') == std::string::npos ? "?" : "&") + update_query_string();
        if (!params.empty()) request.url += "&" + params;
        // The login's token goes in a header, never in the address (which logs and caches keep).
        if (!account.token.empty()) request.headers = "Authorization: Bearer " + account.token;
        request.limit = game_server_reply_limit;
        site_reply_t reply;
        if (!site_send(request, reply, "_RequestGameServer")) return {};
        return reply.body;
    }
};

} // namespace

script::online_port_t& online_services_port()
{
    static services_port_t port;
    return port;
}

void install_online_port()
{
    script::set_online_port(&online_services_port());
}

} // namespace halvex::system
