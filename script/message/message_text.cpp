#include "script/message/message_text.h"

#include "app/main_window.h"
#include "app/settings.h"
#include "base/ascii.h"
#include "base/format.h"
#include "base/log.h"
#include "graphics/device/application.h"
#include "graphics/font/d3dfont.h"
#include "graphics/input/di_application.h"
#include "graphics/plane/plane.h"
#include "graphics/texture/texture.h"
#include "menu/widget/image_table.h"
#include "script/message/message_bank.h"
#include "script/message/message_font.h"
#include "script/message/message_log.h"
#include "script/message/message_window.h"
#include "script/message/speaker_names.h"
#include "script/scenario/text_timeline.h"
#include "script/variables/script_variables.h"

#include <algorithm>
#include <climits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace halvex::script {

namespace {

// "’”′″、。々〉》」』】〕ぁぃぅぇぉっゃゅょゎ゛゜ゝゞァィゥェォッャュョヮヵヶ・ーヽヾ！％），．：；？］｝‥♪"
constexpr std::string_view no_begin_set =
    "\x81\x66\x81\x68\x81\x8C\x81\x8D\x81\x41\x81\x42\x81\x58\x81\x72\x81\x74\x81\x76\x81\x78\x81\x7A\x81\x6C"
    "\x82\x9F\x82\xA1\x82\xA3\x82\xA5\x82\xA7\x82\xC1\x82\xE1\x82\xE3\x82\xE5\x82\xEC\x81\x4A\x81\x4B\x81\x54"
    "\x81\x55\x83\x40\x83\x42\x83\x44\x83\x46\x83\x48\x83\x62\x83\x83\x83\x85\x83\x87\x83\x8E\x83\x95\x83\x96"
    "\x81\x45\x81\x5B\x81\x52\x81\x53\x81\x49\x81\x93\x81\x6A\x81\x43\x81\x44\x81\x46\x81\x47\x81\x48\x81\x6E"
    "\x81\x70\x81\x64\x81\xF4";
// "　‘“〈《「『【〔（［｛": the first is the full-width space.
constexpr std::string_view opening_set =
    "\x81\x40\x81\x65\x81\x67\x81\x71\x81\x73\x81\x75\x81\x77\x81\x79\x81\x6B\x81\x69\x81\x6D\x81\x6F";
constexpr std::string_view full_width_space = "\x81\x40";

bool lead(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

bool in_pair_set(std::string_view set, std::string_view text, std::size_t at)
{
    if (CharBytes(text, at) != 2) return false;
    for (std::size_t i = 0; i + 1 < set.size(); i += 2)
        if (set[i] == text[at] && set[i + 1] == text[at + 1]) return true;
    return false;
}

int region_top(const MessageBank& bank)
{
    return std::min(bank.points[1].y, bank.points[2].y);
}

// Draws a timeline glyph (its colour already resolved by the layout).
void draw_glyph(int x, int y, D3DFont* font, DWORD colour, int, const std::string& text)
{
    DrawMessageLine(x, y, font, colour, text, false);
}

// A text entered as already shown: it only moves the marker anchor.
void add_shown_entry(int x, int y, D3DFont* font, const std::string& text)
{
    AddTextEntry(nullptr, x, y, font, 0, text, false);
    auto& e = scenario().timeline.back();
    e.fire_time = -1.0;
    if (e.font) e.font->Release();
    e.font = nullptr;
}

int measure(D3DFont* font, std::string_view text)
{
    if (!font || text.empty()) return 0;
    return int(font->Measure(text.data(), text.data() + text.size(), 0).cx);
}

bool proportional(const D3DFont* font)
{
    return font && (font->desc.logfont.lfPitchAndFamily & 3) != FIXED_PITCH;
}

int font_height(const D3DFont* font)
{
    const int h = font ? int(font->desc.logfont.lfHeight) : 0;
    return h > 0 ? h : message_line_height();
}

struct line_state_t {
    std::string line;        // text on the line: indent, tags and glyphs
    std::size_t counted = 0; // bytes of drawn text
    int x = 0, y = 0;        // line origin in the text texture
    int pen = 0;             // x of the next glyph relative to the origin
    D3DCOLOR start_colour = 0xFFFFFFFF;
    D3DCOLOR colour = 0xFFFFFFFF;
    D3DFont* font = nullptr;
    bool typing = false;
    // The glyphs enter the text timeline (the message window's lines, not the backlog's).
    bool timeline = false;
    // Draws what is not typed: ruby readings at once and the finished line; null draws nothing.
    line_draw_t draw = nullptr;
};

// A glyph drawn by the layout: queued for typing, or entered as already shown. `counted` is
// the room it takes in bytes of text.
void put_glyph(line_state_t& ls, std::string_view glyph, std::size_t counted)
{
    const std::string text(glyph);
    if (ls.typing)
        AddTextEntry(draw_glyph, ls.x + ls.pen, ls.y, ls.font, ls.colour, text, true);
    else if (ls.timeline)
        add_shown_entry(ls.x + ls.pen, ls.y, ls.font, text);
    ls.pen += measure(ls.font, text);
    ls.line += text;
    ls.counted += counted;
}

void put_glyph(line_state_t& ls, std::string_view glyph)
{
    put_glyph(ls, glyph, glyph.size());
}

// A glyph code "{xx}" that the font layer draws as one icon at `at`: its byte length, else 0.
std::size_t glyph_code_bytes(std::string_view text, std::size_t at)
{
    if (at + 3 >= text.size() || text[at] != '{' || text[at + 3] != '}') return 0;
    return halvex::ascii_is_xdigit(text[at + 1]) && halvex::ascii_is_xdigit(text[at + 2]) ? 4 : 0;
}

// The indent a row starts with: one more full-width space before a paragraph's first row
// that opens with one, none before an opening mark (with a proportional font the row moves
// right so that the mark ends where indented text begins), one full-width space otherwise.
void indent_row(line_state_t& ls, std::string_view rest, bool paragraph)
{
    if (paragraph && rest.starts_with(full_width_space)) {
        ls.line = std::string(full_width_space);
    } else if (!IsOpeningChar(rest, 0)) {
        ls.line = std::string(full_width_space);
    } else if (proportional(ls.font)) {
        ls.pen = measure(ls.font, full_width_space) - measure(ls.font, rest.substr(0, CharBytes(rest, 0)));
    }
    ls.counted = ls.line.size();
    ls.pen += measure(ls.font, ls.line);
}

// The measuring form of a line (see MeasureMessageText), made as far as it is asked for, so
// that finding where a row ends reads only the text near it, not the whole rest of the page.
class measure_text_stream_t {
public:
    // `indent` is plain text put before the line (an indent row's full-width spaces).
    measure_text_stream_t(std::string_view indent, std::string_view line)
        : line_(line), plain_(indent), plain_tail_(!indent.empty())
    {
    }

    const std::string& plain() const { return plain_; }
    bool finished() const { return finished_; }
    // Makes at least `bytes` bytes of the measuring form, or all of it.
    void extend(std::size_t bytes)
    {
        while (plain_.size() < bytes && !finished_)
            step();
    }

private:
    void flush(std::size_t to)
    {
        plain_.append(line_.substr(flushed_, to - flushed_));
        flushed_ = to;
    }
    void step()
    {
        const std::string_view line = line_;
        std::size_t& i = at_;
        if (i >= line.size()) {
            // A line that ends in plain text takes four spaces more.
            if (plain_tail_) {
                flush(line.size());
                plain_ += "    ";
            }
            finished_ = true;
            return;
        }
        const char c = line[i];
        if (c == '[') {
            const std::size_t close = line.find(']', i);
            if (close == std::string_view::npos) {
                // An open span: the rest is plain text.
                i = line.size();
                plain_tail_ = true;
                return;
            }
            flush(i);
            i = flushed_ = close + 1;
            plain_tail_ = false;
            return;
        }
        if (c == '{') {
            if (slash_searched_ > i || (slash_ != std::string_view::npos && slash_ < i)) {
                slash_ = line.find('/', i);
                slash_searched_ = i;
            }
            if (slash_ != std::string_view::npos) {
                const std::size_t close = line.find('}', slash_);
                flush(i);
                plain_.append(line.substr(i + 1, slash_ - i - 1));
                if (close == std::string_view::npos) {
                    plain_.append(line.substr(i));
                    finished_ = true;
                    return;
                }
                i = flushed_ = close + 1;
                plain_tail_ = false;
                return;
            }
        }
        if (c == '#' && i + 1 < line.size()) {
            flush(i);
            plain_ += GetGlobalWord(int(static_cast<unsigned char>(line[i + 1])) - 48);
            i = flushed_ = i + 1 + CharBytes(line, i + 1);
            plain_tail_ = false;
            return;
        }
        i += CharBytes(line, i);
        flush(i);
        plain_tail_ = true;
    }

    std::string_view line_;
    std::string plain_;
    std::size_t at_ = 0, flushed_ = 0;
    // The nearest '/' at or after `slash_searched_`: a line of many glyph codes and no ruby
    // looks for it once, not once per code.
    std::size_t slash_ = std::string_view::npos, slash_searched_ = std::string_view::npos;
    bool plain_tail_ = false;
    bool finished_ = false;
};

// The capacity C in full-width characters for the text still to come.
int line_capacity_columns(const line_state_t& ls, std::string_view rest)
{
    const int columns = MessageLineColumns();
    if (!proportional(ls.font)) return columns;
    measure_text_stream_t stream(ls.line, rest);
    const int limit = columns * font_height(ls.font);
    // The longest prefix (whole characters) narrower than the limit. Widths grow with the
    // prefix, so doubling the prefix until one is too wide and then halving the step finds the
    // prefix that shortening one character at a time from the end would, reading only as far
    // into the text as about twice a row.
    std::vector<std::size_t> ends; // ends[k - 1]: the bytes of the first k characters
    const auto have = [&](std::size_t characters) {
        while (ends.size() < characters) {
            const std::size_t at = ends.empty() ? 0 : ends.back();
            stream.extend(at + 2); // a lead byte is one character only at the very end
            if (at >= stream.plain().size()) return false;
            ends.push_back(at + CharBytes(stream.plain(), at));
        }
        return true;
    };
    const auto fits = [&](std::size_t characters) {
        return measure(ls.font, std::string_view(stream.plain()).substr(0, ends[characters - 1])) < limit;
    };
    std::size_t low = 0, high = 1; // the first `low` characters fit; more than `high` do not
    while (have(high) && fits(high)) {
        low = high;
        high *= 2;
    }
    high = std::min(high - 1, ends.size());
    while (low < high) {
        const std::size_t mid = (low + high + 1) / 2;
        if (fits(mid))
            low = mid;
        else
            high = mid - 1;
    }
    return low == 0 ? 4 : std::max(4, int(ends[low - 1] / 2) + 1);
}

D3DCOLOR parse_colour_tag(std::string_view tag, D3DCOLOR start)
{
    if (tag.empty()) return start;
    std::uint32_t value = 0;
    for (char c : tag) {
        if (halvex::ascii_is_digit(c))
            value = value * 16 + std::uint32_t(c - '0');
        else if (halvex::ascii_is_alpha(c))
            value = value * 16 + std::uint32_t(halvex::ascii_lower(c) - 'a' + 10);
        else
            break;
    }
    if (value != 0 && value < 0xFF000000u) return (value & 0x00FFFFFFu) | (start & 0xFF000000u);
    return value;
}

// Lays out one line; `at` moves past what the line used.
void lay_out_line(line_state_t& ls, std::string_view text, std::size_t& at, int line_number, bool allow_breaks,
                  int columns)
{
    const std::size_t capacity = std::size_t(columns) * 2 * (line_number >= 3 ? 2 : 1);
    MessageBank& bank = current_bank();
    const int lh = message_line_height();
    while (true) {
        if (ls.counted >= capacity && at < text.size()) return;
        if (at >= text.size()) {
            at = text.size() + 1;
            return;
        }
        const char c = text[at];
        if (allow_breaks) {
            const std::string_view rest = text.substr(at);
            for (std::string_view brk : {"\\r\\n", "\\n", "\r\n", "\n"}) {
                if (rest.starts_with(brk)) {
                    at += brk.size();
                    return;
                }
            }
        }
        if (c == '[') {
            const std::size_t close = text.find(']', at);
            const std::size_t end = close == std::string_view::npos ? text.size() : close + 1;
            const std::string_view tag =
                text.substr(at + 1, (close == std::string_view::npos ? text.size() : close) - at - 1);
            if (ls.typing) ls.colour = parse_colour_tag(tag, ls.start_colour);
            ls.line += std::string(text.substr(at, end - at));
            at = end;
            continue;
        }
        if (c == '{') {
            const std::size_t close = text.find('}', at);
            const std::size_t slash = text.find('/', at);
            if (close != std::string_view::npos && slash != std::string_view::npos && slash < close) {
                const std::string_view base = text.substr(at + 1, slash - at - 1);
                const std::string_view reading = text.substr(slash + 1, close - slash - 1);
                if (ls.line.size() + base.size() > capacity - 2) return;
                const int base_start = ls.pen;
                for (std::size_t i = 0; i < base.size(); i += CharBytes(base, i))
                    put_glyph(ls, base.substr(i, CharBytes(base, i)));
                if (app::shell_settings().MsgUseRuby && !reading.empty()) {
                    const int r = (4 * lh) / 9;
                    if (!bank.ruby_font) {
                        FontDesc d = default_message_font_description();
                        d.logfont.lfHeight = r;
                        D3D_CreateFont(d, 0, &bank.ruby_font);
                    }
                    const int W = ls.pen - base_start;
                    const int n = int(reading.size());
                    const int ry = ls.y + int(canvas_scale() * 0.25) - r;
                    for (std::size_t b = 0; b < reading.size(); b += CharBytes(reading, b)) {
                        const int xk =
                            W < (r * n) / 2 ? W / 2 - (r * n) / 4 + (r * int(b)) / 2 + r / 2 : ((int(b) + 1) * W) / n;
                        const std::string glyph(reading.substr(b, CharBytes(reading, b)));
                        const int rx = ls.x + base_start + xk - r / 2;
                        if (ls.typing) {
                            AddTextEntry(draw_glyph, rx, ry, bank.ruby_font, ls.colour, glyph, false);
                            continue;
                        }
                        if (ls.draw) ls.draw(rx, ry, bank.ruby_font, ls.colour, glyph, false);
                        if (ls.timeline) add_shown_entry(rx, ry, bank.ruby_font, glyph);
                    }
                }
                at = close + 1;
                continue;
            }
        }
        if (c == '#' && at + 1 < text.size()) {
            const std::size_t d_bytes = CharBytes(text, at + 1);
            const std::string word = GetGlobalWord(int(static_cast<unsigned char>(text[at + 1])) - 48);
            if (word.empty()) {
                at += 1 + d_bytes;
                continue;
            }
            if (ls.line.size() + word.size() >= capacity - 2) return;
            for (std::size_t i = 0; i < word.size(); ++i)
                put_glyph(ls, std::string_view(word).substr(i, 1));
            at += 1 + d_bytes;
            continue;
        }
        // A glyph code is one icon of the font layer, as wide as a full-width character.
        const std::size_t code = glyph_code_bytes(text, at);
        const std::size_t n = code ? code : CharBytes(text, at);
        if (ls.counted >= capacity - 2) {
            const std::size_t next = at + n;
            const bool hang = IsNoBeginChar(text, at) && (next >= text.size() || !IsNoBeginChar(text, next));
            if (!hang) return;
        }
        const auto b = static_cast<unsigned char>(c);
        if (code) {
            put_glyph(ls, text.substr(at, n), 2);
        } else if (n == 1 && (b < 0x20 || b > 0x7E)) {
            put_glyph(ls, " ");
        } else {
            put_glyph(ls, text.substr(at, n));
        }
        at += n;
    }
}

} // namespace

std::size_t CharBytes(std::string_view text, std::size_t at)
{
    return at + 1 < text.size() && lead(static_cast<unsigned char>(text[at])) ? 2 : 1;
}

bool IsNoBeginChar(std::string_view text, std::size_t at)
{
    return at < text.size() && in_pair_set(no_begin_set, text, at);
}

bool IsOpeningChar(std::string_view text, std::size_t at)
{
    return at < text.size() && in_pair_set(opening_set, text, at);
}

std::string GetGlobalWord(int number)
{
    const char* name = number % 2 == 0 ? "Result" : "Code";
    switch (number) {
    case 0:
    case 1: return halvex::format("%d", static_cast<std::int32_t>(get_script_variable(name)));
    case 2:
    case 3: return halvex::format("%u", get_script_variable(name));
    case 4:
    case 5: {
        std::ostringstream out;
        out << get_script_variable_real(name);
        return out.str();
    }
    default: log_printf("GetGlobalWord: error. no(%d)", number); return {};
    }
}

std::string ExpandMessageVariables(const char* text)
{
    std::string out;
    if (!text) return out;
    const std::string_view s(text);
    std::size_t at = 0;
    while (at < s.size()) {
        const std::size_t hash = s.find('#', at);
        if (hash == std::string_view::npos) break;
        out.append(s.substr(at, hash - at));
        std::size_t i = hash + 1;
        long long number = 0;
        while (i < s.size() && halvex::ascii_is_digit(s[i])) {
            number = std::min<long long>(number * 10 + (s[i] - '0'), INT_MAX);
            ++i;
        }
        out += GetGlobalWord(int(number));
        at = i;
    }
    if (at < s.size()) out.append(s.substr(at));
    return out;
}

std::string PlainMessageText(const char* text)
{
    const std::string expanded = ExpandMessageVariables(text);
    const std::string_view s(expanded);
    std::string no_braces;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == '{') {
            const std::size_t close = s.find('}', i);
            if (close == std::string_view::npos) break;
            const std::size_t slash = s.find('/', i);
            if (slash != std::string_view::npos && slash < close) no_braces.append(s.substr(i + 1, slash - i - 1));
            i = close + 1;
            continue;
        }
        const std::size_t n = CharBytes(s, i);
        no_braces.append(s.substr(i, n));
        i += n;
    }
    std::string out;
    const std::string_view t(no_braces);
    for (std::size_t i = 0; i < t.size();) {
        if (t[i] == '[') {
            const std::size_t close = t.find(']', i);
            if (close == std::string_view::npos) break;
            i = close + 1;
            continue;
        }
        const std::size_t n = CharBytes(t, i);
        out.append(t.substr(i, n));
        i += n;
    }
    return out;
}

std::string MeasureMessageText(std::string_view line)
{
    measure_text_stream_t stream({}, line);
    stream.extend(std::string::npos);
    return stream.plain();
}

int MessageLineColumns()
{
    // The backlog lays out its entries in the window's own 28 columns, whatever a script set.
    const int set = scenario().text_columns;
    const int columns = GetMessageLog().view || set <= 0 ? 28 : set;
    const int n = columns + 2;
    const MessageBank& bank = current_bank();
    const int lh = message_line_height();
    const int height = bank.font ? int(bank.font->desc.logfont.lfHeight) : lh;
    if (height != lh && height != 0) return n * lh / height;
    return n;
}

int MessageTextRegionHeight()
{
    return canvas_rect().bottom - region_top(current_bank());
}

bool EnsureMessageTextPlanes()
{
    EnsureMessageFrame();
    MessageBank& bank = current_bank();
    const bool upper = current_bank_index() == 1;
    const RECT canvas = canvas_rect();
    const int top = region_top(bank);
    if (!bank.text_texture) {
        const UINT width = UINT(canvas.right - canvas.left);
        const int region = canvas.bottom - top;
        if (region <= 0 || width == 0) return false;
        const UINT height = UINT(region) * 2;
        D3DTexture* texture = nullptr;
        if (FAILED(D3D_CreateTexture(width, height, D3DFMT_R5G6B5, D3DPOOL_DEFAULT, &texture, D3DUSAGE_RENDERTARGET)) &&
            FAILED(D3D_CreateTexture(width, height, back_buffer_format(), D3DPOOL_DEFAULT, &texture,
                                     D3DUSAGE_RENDERTARGET)))
            return false;
        texture->image_width = texture->usable_width = width;
        texture->image_height = texture->usable_height = height;
        texture->ColorFill(nullptr, 0xFF000000);
        texture->SetName(upper ? "UpperMSG" : "MSG");
        const RECT upper_half{0, 0, LONG(width), region};
        const RECT lower_half{0, region, LONG(width), 2 * region};
        D3DPlane* shadow = D3D_CreatePlaneFromTexture(texture, &upper_half);
        D3DPlane* mask = D3D_CreatePlaneFromTexture(texture, &upper_half);
        D3DPlane* word = D3D_CreatePlaneFromTexture(texture, &lower_half);
        if (!shadow || !mask || !word) {
            for (D3DPlane* p : {shadow, mask, word})
                if (p) p->Release();
            texture->Release();
            return false;
        }
        const std::string prefix = upper ? "UpperMSG" : "MSG";
        shadow->SetName((prefix + " SHADOW").c_str());
        mask->SetName((prefix + " MASK").c_str());
        word->SetName((prefix + " WORD").c_str());
        shadow->x = float(canvas.left + 2), shadow->y = float(top + 2);
        mask->x = word->x = float(canvas.left);
        mask->y = word->y = float(top);
        // The mask darkens the scene under the light-grey glyph halo; the word adds its colour.
        for (D3DPlane* p : {shadow, mask}) {
            p->src_blend = D3DBLEND_ZERO;
            p->dest_blend = D3DBLEND_INVSRCCOLOR;
        }
        word->src_blend = word->dest_blend = D3DBLEND_ONE;
        DWORD role = 0;
        for (D3DPlane* p : {shadow, mask, word}) {
            p->update_callback = MessagePlaneRamp;
            p->update_user = role++;
            p->flags |= plane_retransform;
        }
        bank.text_texture = texture;
        bank.shadow = shadow, bank.mask = mask, bank.word = word;
    }
    if (FAILED(D3D_SetRenderTarget(bank.text_texture))) return false;
    if (D3DApplication* app = d3d_application(); app && app->device) {
        IDirect3DDevice9* d = app->device;
        d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        d->SetRenderState(D3DRS_ZENABLE, FALSE);
        d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    }
    return true;
}

int chosen_font_shift()
{
    const MessageBank& bank = current_bank();
    return int(float(font_height(bank.font)) * current_message_font().offset);
}

D3DCOLOR DrawMessageLine(int x, int y, D3DFont* font, D3DCOLOR colour, const std::string& text, bool colour_tags)
{
    EnsureMessageFrame();
    if (!font) return colour;
    const MessageBank& bank = current_bank();
    // The player's correction for the chosen face moves every glyph of the window alike, so a
    // reading keeps its place over its word.
    y += chosen_font_shift();
    const int region = canvas_rect().bottom - region_top(bank);
    IDirect3DDevice9* device = d3d_application() ? d3d_application()->device : nullptr;
    DWORD alpha_ref = 0;
    if (device) {
        device->GetRenderState(D3DRS_ALPHAREF, &alpha_ref);
        device->SetRenderState(D3DRS_ALPHAREF, 1);
    }
    const DWORD saved_flags = font->flags;
    D3DFont::draw_params_t mask;
    mask.text = text.c_str();
    mask.x = float(x), mask.y = float(y);
    mask.colour = 0xFFC0C0C0;
    mask.flags = font_single_colour | font_no_icons;
    font->flags = mask.flags;
    font->Draw(mask);
    D3DFont::draw_params_t word;
    word.text = text.c_str();
    word.x = float(x), word.y = float(y + region);
    word.colour = colour;
    word.flags = colour_tags ? font_colour_tags : 0;
    font->flags = word.flags;
    draw_with_glyph_pictures(*font, word);
    font->flags = saved_flags;
    if (device) device->SetRenderState(D3DRS_ALPHAREF, alpha_ref);
    return word.colour_after ? word.colour_after : colour;
}

void TypeSpeakerName(const std::string& name)
{
    MessageBank& bank = current_bank();
    if (!bank.font) return;
    const speaker_style_t& style = SpeakerNameStyle(name.c_str());
    const std::string text = FormatSpeakerName(style, name);
    const int width = measure(bank.font, text);
    const int x = bank.points[1].x - canvas_rect().left - width / 2;
    // Point 1 above point 2 puts the name at the top of the text region.
    int y = bank.points[1].y < bank.points[2].y ? 0 : bank.points[2].y - bank.points[1].y;
    y += style.line_shift * int(message_font_size() * -1.1);
    const D3DCOLOR colour = style.colour == 0xFFFFFFFFu ? bank.text_colour : style.colour;
    DrawMessageLine(x, y, bank.font, colour, text, true);
}

bool TypeMessageLine(std::string_view text, std::size_t& consumed, const type_request_t& request)
{
    MessageBank& bank = current_bank();
    auto& s = scenario();
    auto& settings = app::shell_settings();
    if (bank.line_count < 0) bank.line_count = 0;
    if (bank.line_count == 0 && request.new_page) {
        if (bank.text_texture) bank.text_texture->ColorFill(nullptr, 0xFF000000);
        bank.auto_wait = settings.MsgAutoInterval;
        ClearTextEntryList();
    }
    const int lh = message_line_height();
    const int P = message_line_pitch();
    line_state_t ls;
    ls.font = bank.font;
    ls.x = bank.points[2].x - canvas_rect().left - lh;
    if (bank.face && bank.face_side == 1) ls.x -= 2 * lh;
    ls.y = lh / 2 + std::max(0, int(bank.points[2].y - bank.points[1].y));
    for (int i = 0; i < bank.line_count && i < 10; ++i)
        ls.y += bank.line_heights[i];
    if (s.free_position) {
        ls.x = int(canvas_scale() * 0.25);
        ls.y = ls.x + (4 * lh) / 9;
    }
    ls.start_colour = ls.colour = settings.MsgAlreadyColor && !s.page_unread ? 0xFF00C0FF : bank.text_colour;
    if (consumed >= text.size()) {
        consumed = text.size() + 1;
        return true;
    }
    // A line below the text region is laid out but not drawn: its mask pass would land in the
    // word half of the text texture and show at the region's top. The text command reports it.
    const bool fits = bank.line_count < 10 && ls.y + lh <= MessageTextRegionHeight();
    std::string_view rest = text.substr(consumed);
    indent_row(ls, rest, request.indent_paragraph);
    const bool wheel_hurry = app::window_active && s.wheel_accumulator < -di_application().mouse_state.wheel_step &&
                             s.backlog_gesture_delay <= 0.0;
    const bool typing_requested = !skip_in_effect() && !wheel_hurry;
    ls.typing = fits && typing_requested && seconds_per_character() > 0.0;
    ls.timeline = fits;
    ls.draw = fits ? DrawMessageLine : nullptr;
    const int line_number = bank.line_count + 1;
    const int columns = line_capacity_columns(ls, rest);
    const std::size_t before = consumed;
    if (fits) add_shown_entry(ls.x, ls.y, bank.font, ls.line);
    lay_out_line(ls, text, consumed, line_number, request.allow_breaks, columns);
    // Without typing the finished line is drawn whole by the font layer, which reads the tags.
    if (!ls.typing && ls.draw) ls.draw(ls.x, ls.y, bank.font, ls.start_colour, ls.line, true);
    if (bank.line_count < 10) bank.line_heights[bank.line_count] = P - lh + font_height(bank.font);
    ++bank.line_count;
    const std::size_t used = std::min(consumed, text.size()) - before;
    if (!s.voice_played && settings.MsgAutoNoVoiceToSkip) {
        bank.auto_wait = 1;
    } else {
        bank.auto_wait += std::uint32_t((used * settings.MsgAutoUnit) / 2);
    }
    return fits;
}

void LayOutLogRow(std::string_view text, std::size_t& consumed, bool first_row, int x, int y, D3DFont* font,
                  D3DCOLOR colour, line_draw_t draw)
{
    if (consumed >= text.size()) {
        consumed = text.size() + 1;
        return;
    }
    line_state_t ls;
    ls.font = font;
    ls.x = x, ls.y = y;
    ls.start_colour = ls.colour = colour;
    ls.draw = draw;
    const std::string_view rest = text.substr(consumed);
    indent_row(ls, rest, first_row);
    // Every row as a first line: a doubled capacity would run past the backlog's column.
    lay_out_line(ls, text, consumed, 1, true, line_capacity_columns(ls, rest));
    if (draw) draw(ls.x, ls.y, font, colour, ls.line, true);
}

} // namespace halvex::script
