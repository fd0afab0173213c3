#pragma once
// WinINet-shaped HTTP client calls over libcurl. Requests run synchronously on the calling
// thread; the body is streamed as it is read. Only http and https are accepted (redirects
// included), certificates are verified, and the proxy comes from the usual environment
// variables (http_proxy, https_proxy, no_proxy) as the system setting.
#include "platform/win32/types.h"

using HINTERNET = void*;
using DWORD_PTR = std::uintptr_t;
using INTERNET_PORT = WORD;
using INTERNET_STATUS_CALLBACK = void (*)(HINTERNET handle, DWORD_PTR context, DWORD status, void* info,
                                          DWORD info_length);

constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;
constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;
constexpr DWORD INTERNET_SERVICE_HTTP = 3;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTP_PORT = 80;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTPS_PORT = 443;

constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000u;
constexpr DWORD INTERNET_FLAG_NO_CACHE_WRITE = 0x04000000u;
constexpr DWORD INTERNET_FLAG_KEEP_CONNECTION = 0x00400000u;
constexpr DWORD INTERNET_FLAG_SECURE = 0x00800000u;
constexpr DWORD INTERNET_FLAG_PRAGMA_NOCACHE = 0x00000100u;

constexpr DWORD INTERNET_OPTION_CONNECT_TIMEOUT = 2;
constexpr DWORD INTERNET_OPTION_RECEIVE_TIMEOUT = 6;

constexpr DWORD HTTP_QUERY_CONTENT_LENGTH = 5;
constexpr DWORD HTTP_QUERY_STATUS_CODE = 19;
constexpr DWORD HTTP_QUERY_FLAG_NUMBER = 0x20000000u;

constexpr DWORD INTERNET_STATUS_REQUEST_SENT = 31;
constexpr DWORD INTERNET_STATUS_RESPONSE_RECEIVED = 41;
constexpr DWORD INTERNET_STATUS_HANDLE_CLOSING = 70;
constexpr DWORD INTERNET_STATUS_REQUEST_COMPLETE = 100;
inline const INTERNET_STATUS_CALLBACK INTERNET_INVALID_STATUS_CALLBACK =
    reinterpret_cast<INTERNET_STATUS_CALLBACK>(static_cast<std::intptr_t>(-1));

constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_INTERNET_TIMEOUT = 12002;
constexpr DWORD ERROR_INTERNET_INVALID_URL = 12005;
constexpr DWORD ERROR_INTERNET_UNRECOGNIZED_SCHEME = 12006;
constexpr DWORD ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
constexpr DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;
constexpr DWORD ERROR_INTERNET_CONNECTION_ABORTED = 12030;
constexpr DWORD ERROR_INTERNET_SEC_CERT_ERRORS = 12055;
constexpr DWORD ERROR_HTTP_HEADER_NOT_FOUND = 12150;

// ERROR_SUCCESS: this machine may try to connect.
DWORD InternetAttemptConnect(DWORD reserved);
HINTERNET InternetOpenA(const char* agent, DWORD access_type, const char* proxy, const char* proxy_bypass, DWORD flags);
INTERNET_STATUS_CALLBACK InternetSetStatusCallbackA(HINTERNET handle, INTERNET_STATUS_CALLBACK callback);
// Timeouts in milliseconds (a DWORD), on the root handle; requests made later use them.
BOOL InternetSetOptionA(HINTERNET handle, DWORD option, void* buffer, DWORD length);
// A GET of the URL; the request handle once the response headers arrived, null otherwise.
HINTERNET InternetOpenUrlA(HINTERNET root, const char* url, const char* headers, DWORD headers_length, DWORD flags,
                           DWORD_PTR context);
HINTERNET InternetConnectA(HINTERNET root, const char* server, INTERNET_PORT port, const char* user,
                           const char* password, DWORD service, DWORD flags, DWORD_PTR context);
HINTERNET HttpOpenRequestA(HINTERNET connection, const char* verb, const char* object, const char* version,
                           const char* referrer, const char** accept_types, DWORD flags, DWORD_PTR context);
// Sends the request with the optional body; TRUE once the response headers arrived.
BOOL HttpSendRequestA(HINTERNET request, const char* headers, DWORD headers_length, void* body, DWORD body_length);
BOOL HttpQueryInfoA(HINTERNET request, DWORD info_level, void* buffer, DWORD* buffer_length, DWORD* index);
// Reads what the response has ready, waiting for data; *read = 0 with TRUE at the end.
BOOL InternetReadFile(HINTERNET request, void* buffer, DWORD bytes_to_read, DWORD* read);
BOOL InternetQueryDataAvailable(HINTERNET request, DWORD* available, DWORD flags, DWORD_PTR context);
BOOL InternetCloseHandle(HINTERNET handle);

// Tests only: the certificates (a PEM file) that https requests trust instead of the system's;
// empty goes back to the system's. Verification of the peer and of its name stays on.
void InternetSetTrustedCertificatesForTests(const char* pem_file);
