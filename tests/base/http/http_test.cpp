#include "base/http/http_client.h"
#include "loopback_server.h"
#include "platform/win32/file.h"

#include <chrono>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <vector>

namespace {
// The loopback server is reached directly even where a proxy is configured.
const int direct_loopback = setenv("no_proxy", "127.0.0.1,localhost", 1);

// Reads the whole reply the way the update check does: until a read brings nothing.
bool read_all(HINTERNET request, std::string& out)
{
    char buffer[8192];
    for (;;) {
        DWORD got = 0;
        if (!InternetReadFile(request, buffer, sizeof buffer, &got)) return false;
        if (got == 0) return true;
        out.append(buffer, got);
    }
}

void set_timeouts(HINTERNET root, DWORD ms)
{
    InternetSetOptionA(root, INTERNET_OPTION_CONNECT_TIMEOUT, &ms, sizeof ms);
    InternetSetOptionA(root, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof ms);
}
} // namespace

TEST(Http, GetReturnsTheBodyAndHeadersAndFollowsRedirects)
{
    loopback_server_t server;
    std::vector<DWORD> notices;
    HttpClient client([&](DWORD status, void*, DWORD) { notices.push_back(status); });
    ASSERT_NE(client.root, nullptr);
    EXPECT_EQ(http_client_count(), 1u);

    ASSERT_TRUE(HttpOpenUrl(client, server.url("/hello").c_str()));
    char length[128] = {};
    DWORD size = sizeof length;
    ASSERT_TRUE(HttpQueryInfoA(client.request, HTTP_QUERY_CONTENT_LENGTH, length, &size, nullptr));
    EXPECT_STREQ(length, "19");
    std::string body;
    ASSERT_TRUE(read_all(client.request, body));
    EXPECT_EQ(body, "hello from loopback");
    EXPECT_FALSE(notices.empty()) << "the client's callback hears the request's status notices";

    ASSERT_TRUE(HttpOpenUrl(client, server.url("/redirect").c_str()));
    DWORD status = 0;
    size = sizeof status;
    ASSERT_TRUE(
        HttpQueryInfoA(client.request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr));
    EXPECT_EQ(status, 200u);
    body.clear();
    ASSERT_TRUE(read_all(client.request, body));
    EXPECT_EQ(body, "hello from loopback");

    HttpClose(client);
    EXPECT_EQ(client.root, nullptr);
    EXPECT_EQ(http_client_count(), 0u);
    EXPECT_FALSE(HttpOpenUrl(client, server.url("/hello").c_str())) << "no root session: fails at once";
}

TEST(Http, LargeBodyStreamsInChunksWithDataAvailableCounts)
{
    loopback_server_t server;
    HttpClient client;
    ASSERT_TRUE(HttpOpenUrl(client, server.url("/big").c_str()));
    std::string body;
    DWORD available = 0;
    ASSERT_TRUE(InternetQueryDataAvailable(client.request, &available, 0, 0));
    EXPECT_GT(available, 0u);
    ASSERT_TRUE(read_all(client.request, body));
    ASSERT_EQ(body.size(), loopback_server_t::big_size);
    bool intact = true;
    for (std::size_t i = 0; i < body.size(); ++i)
        intact = intact && body[i] == static_cast<char>(i % 251);
    EXPECT_TRUE(intact);
}

TEST(Http, PostSendsTheBodyAndReadsTheReply)
{
    loopback_server_t server;
    HINTERNET root = InternetOpenA(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    ASSERT_NE(root, nullptr);
    set_timeouts(root, 5000);
    HINTERNET connection = InternetConnectA(root, "127.0.0.1", static_cast<INTERNET_PORT>(server.port()), nullptr,
                                            nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    ASSERT_NE(connection, nullptr);
    HINTERNET request = HttpOpenRequestA(connection, "POST", "/echo", nullptr, nullptr, nullptr, 0, 0);
    ASSERT_NE(request, nullptr);
    std::string payload = "account=abc%2b&score=12";
    const char* headers = "Content-Type: application/x-www-form-urlencoded\r\n";
    ASSERT_TRUE(
        HttpSendRequestA(request, headers, static_cast<DWORD>(-1), payload.data(), static_cast<DWORD>(payload.size())));
    std::string body;
    ASSERT_TRUE(read_all(request, body));
    EXPECT_EQ(body, payload);
    EXPECT_TRUE(InternetCloseHandle(request));
    EXPECT_TRUE(InternetCloseHandle(connection));
    EXPECT_TRUE(InternetCloseHandle(root));
    EXPECT_FALSE(InternetCloseHandle(root)) << "a closed handle is no longer valid";
}

TEST(Http, RefusedConnectionAndSilentServerFailWithoutHanging)
{
    const auto start = std::chrono::steady_clock::now();
    HttpClient client;
    set_timeouts(client.root, 1000);
    const std::string refused = "http://127.0.0.1:" + std::to_string(loopback_server_t::closed_port()) + "/";
    EXPECT_FALSE(HttpOpenUrl(client, refused.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_CANNOT_CONNECT);
    EXPECT_EQ(client.request, nullptr);

    loopback_server_t server;
    EXPECT_FALSE(HttpOpenUrl(client, server.url("/stall").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_TIMEOUT);

    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::seconds(10)) << "both failures come within their timeouts";
}

TEST(Http, HttpsReachesAServerWhoseCertificateIsTrustedAndNoOther)
{
    loopback_server_t server(loopback_server_t::tls_t{});
    loopback_server_t stranger(loopback_server_t::tls_t{});
    trusting_t trust(server.certificate_file());
    HttpClient client;
    set_timeouts(client.root, 5000);
    ASSERT_TRUE(HttpOpenUrl(client, server.url("/hello").c_str())) << "error " << GetLastError();
    std::string body;
    ASSERT_TRUE(read_all(client.request, body));
    EXPECT_EQ(body, "hello from loopback");

    HINTERNET connection = InternetConnectA(client.root, "127.0.0.1", static_cast<INTERNET_PORT>(server.port()),
                                            nullptr, nullptr, INTERNET_SERVICE_HTTP, INTERNET_FLAG_SECURE, 0);
    ASSERT_NE(connection, nullptr);
    HINTERNET request =
        HttpOpenRequestA(connection, "POST", "/echo", nullptr, nullptr, nullptr, INTERNET_FLAG_SECURE, 0);
    std::string payload = "user=a&password=b";
    ASSERT_TRUE(HttpSendRequestA(request, nullptr, 0, payload.data(), static_cast<DWORD>(payload.size())));
    body.clear();
    ASSERT_TRUE(read_all(request, body));
    EXPECT_EQ(body, payload) << "a POST goes over the secure connection";
    InternetCloseHandle(request);
    InternetCloseHandle(connection);

    EXPECT_FALSE(HttpOpenUrl(client, stranger.url("/hello").c_str())) << "another self-signed certificate";
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_SEC_CERT_ERRORS);
    EXPECT_EQ(client.request, nullptr);
}

TEST(Http, WithoutTheTestCertificateTheSystemsTrustRefusesTheLoopbackServer)
{
    loopback_server_t server(loopback_server_t::tls_t{});
    HttpClient client;
    set_timeouts(client.root, 5000);
    EXPECT_FALSE(HttpOpenUrl(client, server.url("/hello").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_SEC_CERT_ERRORS);
}

TEST(Http, OnlyHttpAndHttpsUrlsAreFetched)
{
    HttpClient client;
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "not a url"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(HttpOpenUrl(client, url));
    }
}
