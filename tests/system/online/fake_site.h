#pragma once
// A site transport for the online tests: it records what was sent and answers from a script;
// `hold` keeps a request waiting until `release`, as a slow site would.
#include "base/registry.h"
#include "system/online/site.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class fake_site_t final : public halvex::system::site_transport_t {
public:
    bool send(const halvex::system::site_request_t& request, halvex::system::site_reply_t& reply) override
    {
        std::unique_lock<std::mutex> hold_lock(lock_);
        sent.push_back(request);
        released_.wait(hold_lock, [&] { return !hold; });
        if (!reachable) return false;
        reply.status = status;
        reply.body = answer;
        return true;
    }
    bool download(const std::string& url, const sink_t& sink, long& code, long long& length) override
    {
        {
            std::lock_guard<std::mutex> g(lock_);
            downloads.push_back(url);
        }
        const auto found = files.find(url);
        if (!reachable || found == files.end()) return false;
        code = status;
        const std::string& body = found->second.body;
        length = found->second.length == -2 ? static_cast<long long>(body.size()) : found->second.length;
        // Three pieces, as a network gives them.
        const std::size_t piece = body.size() / 3 + 1;
        for (std::size_t at = 0; at < body.size(); at += piece) {
            if (!sink(body.data() + at, std::min(piece, body.size() - at))) return false;
            if (on_piece) on_piece();
        }
        return true;
    }
    void release()
    {
        {
            std::lock_guard<std::mutex> g(lock_);
            hold = false;
        }
        released_.notify_all();
    }
    std::vector<halvex::system::site_request_t> requests()
    {
        std::lock_guard<std::mutex> g(lock_);
        return sent;
    }

    struct file_t {
        std::string body;
        long long length = -2; // the announced length; -2 announces the body's own
    };
    std::map<std::string, file_t> files;
    std::vector<std::string> downloads;
    std::function<void()> on_piece;
    bool reachable = true;
    long status = 200;
    std::string answer;
    bool hold = false;

private:
    std::mutex lock_;
    std::condition_variable released_;
    std::vector<halvex::system::site_request_t> sent;
};

// Online use allowed and the site at a reserved test address while the object lives.
struct online_on_t {
    explicit online_on_t(fake_site_t& site, bool consent = true) : saved(halvex::system::online_addresses())
    {
        halvex::system::set_site_transport(&site);
        halvex::system::online_addresses().info_site = "https://site.test/";
        if (consent)
            registry_write_dword(1, "main", "ConnectNetwork");
        else
            registry_delete_value(HKEY_CURRENT_USER, "main", "ConnectNetwork");
    }
    ~online_on_t()
    {
        halvex::system::set_site_transport(nullptr);
        halvex::system::online_addresses() = saved;
        registry_delete_value(HKEY_CURRENT_USER, "main", "ConnectNetwork");
    }
    halvex::system::online_addresses_t saved;
};
