#pragma once
// The online services at the loopback HTTPS server, reached through the program's own
// transport (libcurl, certificates and host names verified) while the object lives. The
// client trusts `trusted`'s certificate, which need not be the server's own.
#include "base/http/loopback_server.h"
#include "base/registry.h"
#include "system/online/site.h"

#include <stdlib.h>

struct online_over_https_t {
    online_over_https_t(const loopback_server_t& server, const loopback_server_t& trusted)
        : saved(halvex::system::online_addresses()), trust(trusted.certificate_file())
    {
        // The loopback server is reached directly even where a proxy is configured.
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        halvex::system::set_site_transport(&halvex::system::wininet_site_transport());
        halvex::system::online_addresses().info_site = server.url("/");
        halvex::system::online_addresses().update_server = server.url("/update/");
        registry_write_dword(1, "main", "ConnectNetwork");
    }
    explicit online_over_https_t(const loopback_server_t& server) : online_over_https_t(server, server) {}
    ~online_over_https_t()
    {
        halvex::system::set_site_transport(nullptr);
        halvex::system::online_addresses() = saved;
        registry_delete_value(HKEY_CURRENT_USER, "main", "ConnectNetwork");
    }
    halvex::system::online_addresses_t saved;
    trusting_t trust;
};
