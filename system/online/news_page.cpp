#include "system/online/news_page.h"

#include "base/ascii.h"
#include "base/file.h"
#include "base/http/url.h"
#include "base/log.h"
#include "base/path.h"
#include "base/system_info.h"
#include "base/text.h"
#include "platform/win32/text.h"
#include "script/functions/online_functions.h"
#include "system/online/site.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace halvex::system {
namespace {

constexpr std::size_t start_address_limit = 2084;
constexpr std::size_t title_limit = 4096;
// The longest page read from the site.
constexpr std::size_t news_reply_limit = 1 << 20;
constexpr int news_poll_timer = 1;
constexpr int news_poll_ms = 50;

// What the text box holds: about 78 half-width columns, as many lines as fit.
constexpr std::size_t wrap_columns = 76;
constexpr std::size_t shown_lines = 22;

// 読み込み中…, お知らせを読み込めませんでした。, ブラウザで開く
constexpr const char* loading_text = "\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x92\x86\x81\x63";
constexpr const char* failed_text = "\x82\xa8\x92\x6d\x82\xe7\x82\xb9\x82\xf0\x93\xc7\x82\xdd\x8d\x9e\x82\xdf\x82\xdc"
                                    "\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81\x42";

// Appends `part` to `out` as far as the limit allows, never leaving half an escape.
void news_append_capped(std::string& out, const std::string& part, std::size_t limit)
{
    for (std::size_t i = 0; i < part.size();) {
        const std::size_t n = part[i] == '%' ? 3 : 1;
        if (out.size() + n > limit || i + n > part.size()) return;
        out.append(part, i, n);
        i += n;
    }
}

bool title_kept(unsigned char c)
{
    return ascii_is_alnum(char(c)) || std::string_view("!%'()*-./:_~").find(char(c)) != std::string_view::npos;
}

// The page text in the dialog's code page, with the font's markup characters taken literally.
std::string news_shown_text(const std::string& utf8)
{
    const std::string cp932 = to_multibyte(to_wide(utf8, CP_UTF8), 932);
    std::string out;
    for (std::size_t i = 0; i < cp932.size(); ++i) {
        const char c = cp932[i];
        // A trail byte may be '\\' or '[': it belongs to its character, not to the markup.
        if (IsDBCSLeadByteEx(932, static_cast<BYTE>(c)) && i + 1 < cp932.size()) {
            out += c;
            out += cp932[++i];
            continue;
        }
        if (c == '\\' || c == '{' || c == '[') out += '\\';
        out += c;
    }
    return out;
}

// Breaks lines longer than the box (a double-byte character counts two columns and is never
// split) and keeps the lines that fit.
std::string news_wrapped(const std::string& text)
{
    std::string out;
    std::size_t column = 0, lines = 1;
    for (std::size_t i = 0; i < text.size() && lines <= shown_lines; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += '\n';
            column = 0;
            ++lines;
            continue;
        }
        const bool lead = IsDBCSLeadByteEx(932, c) && i + 1 < text.size();
        const std::size_t width = lead ? 2 : 1;
        if (column + width > wrap_columns) {
            if (++lines > shown_lines) break;
            out += '\n';
            column = 0;
        }
        out += text[i];
        if (lead) out += text[++i];
        column += width;
    }
    return out;
}

std::string news_lower(std::string s)
{
    for (char& c : s)
        c = ascii_lower(c);
    return s;
}

// The value of an attribute in a tag's text ("a href=\"...\""), or "".
std::string tag_attribute(const std::string& tag, const char* name)
{
    const std::string low = news_lower(tag);
    for (std::size_t at = low.find(name); at != std::string::npos; at = low.find(name, at + 1)) {
        if (at == 0 || !ascii_is_space(low[at - 1])) continue;
        std::size_t i = at + std::strlen(name);
        while (i < tag.size() && ascii_is_space(tag[i]))
            ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && ascii_is_space(tag[i]))
            ++i;
        if (i >= tag.size()) return "";
        const char quote = tag[i] == '"' || tag[i] == '\'' ? tag[i] : 0;
        const std::size_t begin = quote ? i + 1 : i;
        const std::size_t end = quote ? tag.find(quote, begin) : tag.find_first_of(" \t\r\n>", begin);
        return tag.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    }
    return "";
}

void news_append_utf8(std::string& out, unsigned long code)
{
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return;
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

std::string news_decode_entities(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t semi = text[i] == '&' ? text.find(';', i) : std::string::npos;
        if (semi == std::string::npos || semi - i > 10) {
            out += text[i];
            continue;
        }
        const std::string name = text.substr(i + 1, semi - i - 1);
        if (name == "amp")
            out += '&';
        else if (name == "lt")
            out += '<';
        else if (name == "gt")
            out += '>';
        else if (name == "quot")
            out += '"';
        else if (name == "apos")
            out += '\'';
        else if (name == "nbsp")
            out += ' ';
        else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            char* end = nullptr;
            const unsigned long code = std::strtoul(name.c_str() + (hex ? 2 : 1), &end, hex ? 16 : 10);
            if (!end || *end) {
                out += text[i];
                continue;
            }
            news_append_utf8(out, code);
        } else {
            out += text[i];
            continue;
        }
        i = semi;
    }
    return out;
}

// Runs of blanks as one space; line breaks kept, at most one empty line in a row.
std::string news_tidy(const std::string& text)
{
    std::string out;
    bool space = false;
    for (char c : text) {
        if (c == '\n') {
            while (!out.empty() && out.back() == ' ')
                out.pop_back();
            if (!(out.size() >= 2 && out[out.size() - 1] == '\n' && out[out.size() - 2] == '\n') && !out.empty())
                out += '\n';
            space = false;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            space = true;
        } else {
            if (space && !out.empty() && out.back() != '\n') out += ' ';
            space = false;
            out += c;
        }
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

// One news_fetch at a time: the worker fills the result, the page's timer takes it.
struct news_fetch_t {
    std::mutex lock;
    bool done = false;
    bool ok = false;
    site_reply_t reply;
    std::string url;
    std::thread worker;
};
std::unique_ptr<news_fetch_t> news_fetch;
std::vector<news_link_t> shown_links;

void show_page(dialog::dialog_t& page, const std::string& html)
{
    std::vector<news_link_t> links;
    const std::string text = news_page_text(html, links);
    page.set_text(news_text_id, news_wrapped(news_shown_text(text)));
    if (dialog::control_t* list = page.item(news_links_id)) {
        list->items.clear();
        shown_links.clear();
        for (const news_link_t& link : links) {
            if (!news_link_opens_outside(link.url)) continue;
            shown_links.push_back(link);
            list->items.push_back(
                {news_shown_text(link.text.empty() ? link.url : link.text), long(shown_links.size() - 1)});
        }
        list->value = -1;
    }
    page.enable(news_open_id, false);
}

void show_local_page(dialog::dialog_t& page)
{
    const file_buffer_t file = load_file("doc\\index.html");
    if (!file) {
        page.set_text(news_text_id, failed_text);
        return;
    }
    show_page(page, std::string(reinterpret_cast<const char*>(file.data()), file.size()));
}

void end_fetch()
{
    if (!news_fetch) return;
    if (news_fetch->worker.joinable()) news_fetch->worker.join();
    news_fetch.reset();
}

void take_fetch(dialog::dialog_t& page)
{
    if (!news_fetch) return;
    {
        std::lock_guard<std::mutex> hold(news_fetch->lock);
        if (!news_fetch->done) return;
    }
    page.kill_timer(news_poll_timer);
    const bool ok = news_fetch->ok && news_fetch->reply.status >= 200 && news_fetch->reply.status < 300;
    if (ok) {
        show_page(page, news_fetch->reply.body);
    } else {
        for (const std::string& line : news_error_lines(news_fetch->reply.status, news_fetch->url))
            log_write_line((line + "\r\n").c_str());
        page.set_text(news_text_id, failed_text);
    }
    end_fetch();
}

void start_page(dialog::dialog_t& page)
{
    const online_addresses_t& where = online_addresses();
    const bool network = network_allowed() && !where.info_site.empty();
    if (!network) {
        show_local_page(page);
        return;
    }
    end_fetch();
    news_fetch = std::make_unique<news_fetch_t>();
    news_fetch->url = news_start_address(true, where.info_site, "", "");
    page.set_text(news_text_id, loading_text);
    news_fetch_t* f = news_fetch.get();
    f->worker = std::thread([f] {
        site_request_t request;
        request.url = f->url;
        request.limit = news_reply_limit;
        site_reply_t reply;
        const bool ok = site_send(request, reply, "news");
        std::lock_guard<std::mutex> hold(f->lock);
        f->reply = std::move(reply);
        f->ok = ok;
        f->done = true;
    });
    page.set_timer(news_poll_timer, news_poll_ms);
}

} // namespace

std::string escape_news_title(const std::string& text)
{
    std::string out;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        char part[4] = {ch, 0, 0, 0};
        if (!title_kept(c)) std::snprintf(part, sizeof part, "%%%02x", c);
        if (out.size() + std::strlen(part) > title_limit) break;
        out += part;
    }
    return out;
}

std::string news_start_address(bool network, const std::string& site, const std::string& local_page,
                               const std::string& description)
{
    std::string out;
    news_append_capped(out, network ? site : local_page, start_address_limit);
    news_append_capped(out, "?" + update_query_string(), start_address_limit);
    if (!network) news_append_capped(out, "&title=" + escape_news_title(description), start_address_limit);
    return out;
}

bool news_link_opens_outside(const std::string& url)
{
    for (const char* prefix : {"http:", "https:"})
        if (url.starts_with(prefix)) return script::is_openable_web_address(url);
    return false;
}

bool open_news_link(const std::string& url)
{
    if (!news_link_opens_outside(url)) return false;
    return script::open_web_page(url);
}

std::vector<std::string> news_error_lines(long status, const std::string& url)
{
    return {"[Infomation Navigate error]", "Status code: " + std::to_string(status),
            "URL        : " + address_for_log(url), ""};
}

std::string news_page_text(const std::string& html, std::vector<news_link_t>& links)
{
    links.clear();
    const std::string low_html = news_lower(html);
    std::string text;
    bool in_link = false;
    std::size_t link_start = 0;
    for (std::size_t i = 0; i < html.size();) {
        if (html[i] != '<') {
            const std::size_t next = html.find('<', i);
            text += html.substr(i, next == std::string::npos ? std::string::npos : next - i);
            i = next == std::string::npos ? html.size() : next;
            continue;
        }
        if (html.compare(i, 4, "<!--") == 0) {
            const std::size_t end = html.find("-->", i + 4);
            i = end == std::string::npos ? html.size() : end + 3;
            continue;
        }
        const std::size_t close = html.find('>', i);
        if (close == std::string::npos) break;
        const std::string tag = html.substr(i + 1, close - i - 1);
        i = close + 1;
        std::string name = news_lower(tag.substr(0, tag.find_first_of(" \t\r\n/>", tag[0] == '/' ? 1 : 0)));
        // What a browser does not show in the page.
        if (name == "script" || name == "style" || name == "title") {
            const std::size_t end = low_html.find("</" + name, i);
            i = end == std::string::npos ? html.size() : html.find('>', end) + 1;
            if (i == 0) i = html.size();
            continue;
        }
        if (name == "a") {
            in_link = true;
            link_start = text.size();
            links.push_back({news_decode_entities(tag_attribute(tag, "href")), ""});
        } else if (name == "/a" && in_link) {
            in_link = false;
            links.back().text = news_tidy(news_decode_entities(text.substr(link_start)));
        }
        static const char* const blocks[] = {"br",  "p",  "/p",  "div", "/div", "li", "tr",  "/tr", "h1",
                                             "/h1", "h2", "/h2", "h3",  "/h3",  "ul", "/ul", "ol",  "/ol"};
        for (const char* b : blocks)
            if (name == b) text += '\n';
        if (name == "li") text += "- ";
    }
    if (in_link) links.back().text = news_tidy(news_decode_entities(text.substr(link_start)));
    for (auto it = links.begin(); it != links.end();)
        it = it->url.empty() ? links.erase(it) : it + 1;
    return news_tidy(news_decode_entities(text));
}

long news_page_proc(dialog::dialog_t& page, const dialog::message_t& m)
{
    switch (m.message) {
    case dialog::msg::init_dialog:
        shown_links.clear();
        page.enable(news_open_id, false);
        start_page(page);
        return 1;
    case dialog::msg::timer:
        if (m.id == news_poll_timer) take_fetch(page);
        return 1;
    case dialog::msg::command: {
        const dialog::control_t* list = page.item(news_links_id);
        const bool chosen = list && list->value >= 0 && std::size_t(list->value) < list->items.size();
        if (m.id == news_links_id && m.code == dialog::code::cbn_selchange) {
            page.enable(news_open_id, chosen);
            return 1;
        }
        if (m.id == news_open_id && chosen) {
            const long index = list->items[std::size_t(list->value)].data;
            if (index >= 0 && std::size_t(index) < shown_links.size())
                open_news_link(shown_links[std::size_t(index)].url);
            return 1;
        }
        return 0;
    }
    case dialog::msg::destroy:
        // The worker may still wait on the site: the page goes only once it has ended.
        end_fetch();
        shown_links.clear();
        return 0;
    default: return 0;
    }
}

} // namespace halvex::system
