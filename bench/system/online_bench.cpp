// The online services over the loopback HTTPS server (a certificate made at start, trusted
// through the test setting), each beside plain libcurl doing the same in the same rounds:
// - a login whose reply comes in three pieces 50 ms apart, from start_login to the taken
//   result, beside the same POST by one curl_easy_perform: goal ratio <= 1.3;
// - a 64 MiB download checked against its manifest size and SHA-256 into the private update
//   folder, with a progress text made every 100 ms as the dialog's timer does, beside curl
//   writing the same bytes to a file: goal ratio <= 1.25.
// The fastest round of each and the ratio are reported. Under load they measured about 1.00
// (110 ms against 109 ms) and 1.31 to 1.43 (286 to 294 ms against 205 to 219 ms, over the
// goal); the time to the dialog's next 100 ms tick after the download ended is reported
// beside it.
#include "base/http/loopback_server.h"
#include "base/registry.h"
#include "bench/common/fastest_round.h"
#include "platform/crypto/crypto.h"
#include "system/online/account.h"
#include "system/online/site.h"
#include "system/online/update_check.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <curl/curl.h>
#include <filesystem>
#include <stdlib.h>
#include <thread>

namespace {

using namespace halvex::system;
// The settings and the update folder in a scratch folder of their own.
const std::string online_scratch = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "halvex-bench-online-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    const std::string root = made ? made : "/tmp";
    setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    return root;
}();

// The program's transport pointed at the server, with consent, while it lives.
struct online_t {
    explicit online_t(const loopback_server_t& server) : trust(server.certificate_file())
    {
        set_site_transport(&wininet_site_transport());
        online_addresses().info_site = server.url("/");
        registry_write_dword(1, "main", "ConnectNetwork");
    }
    ~online_t()
    {
        set_site_transport(nullptr);
        online_addresses().info_site.clear();
        registry_delete_value(HKEY_CURRENT_USER, "main", "ConnectNetwork");
    }
    trusting_t trust;
};

std::size_t to_string_sink(char* data, std::size_t size, std::size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// One transfer by a fresh easy handle trusting the server's certificate; false when it failed.
bool plain_curl(const loopback_server_t& server, const std::string& path, const std::string* post, FILE* file,
                std::string* body)
{
    CURL* e = curl_easy_init();
    curl_easy_setopt(e, CURLOPT_URL, server.url(path).c_str());
    curl_easy_setopt(e, CURLOPT_CAINFO, server.certificate_file().c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    if (post) {
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, long(post->size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, post->c_str());
    }
    if (file) {
        curl_easy_setopt(e, CURLOPT_WRITEDATA, file);
    } else {
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, to_string_sink);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, body);
    }
    const bool ok = curl_easy_perform(e) == CURLE_OK;
    curl_easy_cleanup(e);
    return ok;
}

void BM_LoginInThreePiecesAgainstPlainCurl(benchmark::State& state)
{
    loopback_server_t server(loopback_server_t::tls_t{});
    server.route("POST /login.html", {"100 Welcome\n", "name=abc\n", "token=t0k3n\n"}, 50);
    const online_t online(server);
    store_account_user("player");
    const std::string body = login_body(account_t{"player", ""}, "secret");
    double login = 1e9, plain = 1e9;
    for (auto _ : state) {
        bool connected = false;
        login_reply_t reply;
        bench::keep_fastest_round(login, [&] {
            start_login("secret");
            wait_for_login(5000);
            take_login_result(connected, reply);
        });
        std::string answer;
        bool fetched = false;
        bench::keep_fastest_round(plain, [&] { fetched = plain_curl(server, "/login.html", &body, nullptr, &answer); });
        if (!connected || reply.code != 100 || !fetched || answer.rfind("100 ", 0) != 0) {
            state.SkipWithError("a login did not answer 100");
            break;
        }
    }
    end_login_worker();
    clear_account();
    state.counters["login_ms"] = login * 1e3;
    state.counters["plain_curl_ms"] = plain * 1e3;
    state.counters["ratio"] = plain > 0 ? login / plain : 0;
}
BENCHMARK(BM_LoginInThreePiecesAgainstPlainCurl)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_VerifiedDownloadAgainstCurlToAFile(benchmark::State& state)
{
    std::string bytes(64u << 20, '\0');
    std::uint32_t x = 2463534242u;
    for (char& c : bytes) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = char(x);
    }
    loopback_server_t server(loopback_server_t::tls_t{});
    server.route("GET /f/data.pak", {bytes});
    const online_t online(server);
    const std::vector<download_t> plan{
        {server.url("/f/data.pak"), {"data.pak", bytes.size(), platform::crypto::sha256_hex(bytes)}}};
    bytes = {};
    const std::filesystem::path folder = std::filesystem::path(online_scratch) / "update";
    const std::filesystem::path plain_file = std::filesystem::path(online_scratch) / "plain.pak";
    double verified = 1e9, plain = 1e9, closed = 1e9;
    for (auto _ : state) {
        // A verified file is never written over: each round starts with none.
        std::filesystem::remove(folder / "data.pak");
        int result = 0;
        bench::keep_fastest_round(closed, [&] {
            update_progress_t progress;
            std::thread worker([&] {
                // The transfer's own time: the dialog only notices its end at the next tick.
                bench::keep_fastest_round(verified,
                                          [&] { result = download_update(plan, folder.wstring(), progress); });
            });
            // The dialog's timer: the text of how far the file is, every 100 ms.
            char text[256];
            while (progress.result == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                std::snprintf(text, sizeof text, "%s  %llu / %llu bytes  %d.%d%%", plan[0].file.name.c_str(),
                              static_cast<unsigned long long>(progress.file_written.load()),
                              static_cast<unsigned long long>(plan[0].file.size),
                              int(progress.written * 100 / plan[0].file.size),
                              int(progress.written * 1000 / plan[0].file.size % 10));
                benchmark::DoNotOptimize(text);
            }
            worker.join();
        });
        bool fetched = false;
        bench::keep_fastest_round(plain, [&] {
            FILE* file = std::fopen(plain_file.c_str(), "wb");
            fetched = file && plain_curl(server, "/f/data.pak", nullptr, file, nullptr);
            if (file) std::fclose(file);
        });
        if (result != 1 || !fetched) {
            state.SkipWithError("a download failed");
            break;
        }
    }
    state.counters["verified_download_ms"] = verified * 1e3;
    state.counters["to_next_tick_ms"] = closed * 1e3;
    state.counters["plain_curl_ms"] = plain * 1e3;
    state.counters["ratio"] = plain > 0 ? verified / plain : 0;
}
BENCHMARK(BM_VerifiedDownloadAgainstCurlToAFile)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
