#include "base/http/url.h"

#include "base/path.h"
#include "base/system_info.h"
#include "platform/win32/memory.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {
constexpr char hex_digits[] = "0123456789ABCDEF";

bool is_lead_byte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

bool needs_escape(unsigned char c)
{
    return c < 0x21 || c >= 0x80 || std::strchr(";/?:@&=+,$#%<>\"", c);
}

void append_escape(std::string& out, unsigned char c)
{
    out += '%';
    out += hex_digits[c >> 4];
    out += hex_digits[c & 15];
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

char* new_block(const std::string& text)
{
    char* block = static_cast<char*>(LocalAlloc(LMEM_FIXED, text.size() + 1));
    if (block) std::memcpy(block, text.c_str(), text.size() + 1);
    return block;
}
} // namespace

char* UrlEscape(const char* text, char* buffer, std::size_t max_length)
{
    std::string out;
    // Where each source character's encoding ends, so a cut never splits an escape.
    std::string::size_type fit = 0;
    const std::size_t limit = buffer && max_length ? max_length - 1 : std::string::npos;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; ++p) {
        if (is_lead_byte(*p) && p[1]) {
            append_escape(out, p[0]);
            append_escape(out, p[1]);
            ++p;
        } else if (needs_escape(*p)) {
            append_escape(out, *p);
        } else {
            out += static_cast<char>(*p);
        }
        if (out.size() > limit) break;
        fit = out.size();
    }
    out.resize(fit);
    if (!buffer) return new_block(out);
    std::memcpy(buffer, out.c_str(), out.size() + 1);
    return buffer;
}

char* UrlUnescape(const char* text, char* buffer)
{
    std::string out;
    for (const char* p = text ? text : ""; *p; ++p) {
        const int hi = p[0] == '%' ? hex_value(p[1]) : -1;
        const int lo = hi >= 0 ? hex_value(p[2]) : -1;
        if (lo >= 0) {
            out += static_cast<char>(hi << 4 | lo);
            p += 2;
        } else {
            out += *p;
        }
    }
    if (!buffer) return new_block(out);
    if (out.size() > 1023) out.resize(1023);
    std::memcpy(buffer, out.c_str(), out.size() + 1);
    return buffer;
}

std::size_t Base64Encode(const void* bytes, std::size_t length, char* output, bool escape)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* in = static_cast<const unsigned char*>(bytes);
    std::size_t written = 0;
    std::size_t line = 0;
    auto put = [&](const char* s, std::size_t n) {
        if (output) std::memcpy(output + written, s, n);
        written += n;
    };
    auto put_char = [&](char c) {
        if (line == 76) {
            put("\r\n", 2);
            line = 0;
        }
        ++line;
        if (escape && c == '+')
            put("%2b", 3);
        else if (escape && c == '/')
            put("%2f", 3);
        else
            put(&c, 1);
    };
    for (std::size_t i = 0; i < length; i += 3) {
        const std::size_t n = length - i < 3 ? length - i : 3;
        const unsigned v = unsigned(in[i]) << 16 | (n > 1 ? unsigned(in[i + 1]) << 8 : 0) | (n > 2 ? in[i + 2] : 0);
        put_char(alphabet[v >> 18 & 63]);
        put_char(alphabet[v >> 12 & 63]);
        put_char(n > 1 ? alphabet[v >> 6 & 63] : '=');
        put_char(n > 2 ? alphabet[v & 63] : '=');
    }
    if (output) output[written] = '\0';
    return written;
}

std::string address_for_log(std::string_view url)
{
    url = url.substr(0, url.find_first_of("?#"));
    const std::size_t scheme = url.find("://");
    const std::size_t host = scheme == std::string_view::npos ? 0 : scheme + 3;
    const std::size_t path = url.find('/', host);
    const std::size_t at = url.substr(0, path).rfind('@');
    std::string out(url.substr(0, host));
    out += url.substr(at != std::string_view::npos && at >= host ? at + 1 : host);
    return out;
}

std::string update_query_string()
{
    const VS_FIXEDFILEINFO* version = program_file_version();
    const unsigned major = version ? version->dwProductVersionMS >> 16 : 0;
    const unsigned minor = version ? version->dwProductVersionMS & 0xFFFF : 0;
    const unsigned revision = version ? version->dwProductVersionLS >> 16 : 0;
    char text[160];
    std::snprintf(text, sizeof text, "product=%s&type=%s&major=%u&minor=%u&revision=%u", product_key, "release", major,
                  minor, revision);
    return text;
}
