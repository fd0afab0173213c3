#include "interface/hud/key_text.h"

#include "base/log.h"
#include "base/text.h"
#include "battle/keycfg/keycfg.h"
#include "battle/system/presentation.h"
#include "battle/text/bt_text.h"
#include "graphics/input/di_application.h"
#include "platform/input/dinput.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <regex>
#include <utility>
#include <vector>

namespace halvex::Interface {
namespace {

using text_t = basic_string_t<char>;
using data::KEYCFG;

constexpr int keyboard_column = 2, pad_column = 3;

text_t slot_names(int config_device, int slot)
{
    return data::key_name_text_all(data::key_config(), config_device, slot);
}

// Up to three texts in order, without empty ones and repeats, between " / ".
text_t join(std::initializer_list<text_t> texts, bool parenthesise)
{
    std::vector<std::string_view> taken;
    for (const text_t& t : texts)
        if (!t.empty() && std::find(taken.begin(), taken.end(), t.view()) == taken.end()) taken.push_back(t.view());
    std::string joined;
    for (const std::string_view t : taken)
        joined += (joined.empty() ? "" : " / ") + std::string(t);
    if (parenthesise && taken.size() > 1) joined = "(" + joined + ")";
    return text_t(joined);
}

// The keyboard's direction keys in the order up, left, down, right, or nothing while they are
// the arrow keys (the battle text says so then).
std::optional<text_t> moved_direction_keys(bool parenthesise)
{
    const KEYCFG& config = data::key_config();
    const std::array<std::uint8_t, 4> arrows = {DIK_LEFT, DIK_UP, DIK_RIGHT, DIK_DOWN};
    if (std::equal(arrows.begin(), arrows.end(), config.fixed_keys.begin())) return std::nullopt;
    std::vector<text_t> names;
    bool single = true;
    for (const int code : {51, 50, 53, 52}) {
        names.push_back(data::key_name_text(config, KEYCFG::keyboard_device, code, nullptr));
        single = single && names.back().size() == 1;
    }
    std::string text;
    for (const text_t& name : names)
        text += (single || text.empty() ? "" : " / ") + name.str();
    if (!single && parenthesise) text = "(" + text + ")";
    return text_t(text);
}

struct rewrite_t {
    std::wregex pattern;
    std::wstring replacement;
};

std::optional<std::vector<rewrite_t>>& rewrites_slot()
{
    static std::optional<std::vector<rewrite_t>> rewrites;
    return rewrites;
}

// Each pattern is compiled once here: a pattern from the data file that does not compile
// would otherwise throw out of every draw of the guide.
std::vector<rewrite_t> build_rewrites()
{
    std::vector<rewrite_t> rewrites;
    for (int id = 0; id < 10; ++id) {
        const text_t pattern = battle::bt_text_get(6, id), replacement = battle::bt_text_get(7, id);
        if (pattern.empty() || replacement.empty()) continue;
        if (pattern.size() > rewrite_pattern_limit) {
            log_printf("rewrite_pad_names: warning: pattern %d is longer than %zu bytes; left out\r\n", id,
                       rewrite_pattern_limit);
            continue;
        }
        try {
            rewrites.push_back({std::wregex(to_wide(pattern.view())), to_wide(replacement.view())});
        } catch (const std::regex_error& e) {
            log_printf("rewrite_pad_names: warning: pattern %d (%s) is no regular expression: %s; left out\r\n", id,
                       pattern.c_str(), e.what());
        }
    }
    return rewrites;
}

class key_text_reader_t final : public input_guide_text_t {
public:
    std::string text(std::int32_t command, std::int32_t device, std::int32_t mode, bool first_only) override
    {
        return key_text(command, device, mode, first_only).str();
    }
};

} // namespace

text_t binding_text(int command, int device, bool parenthesise)
{
    if ((device == keyboard_column || device == pad_column) && command >= 398 && command <= 408 && command != 400) {
        const int d = device == keyboard_column ? KEYCFG::keyboard_device : KEYCFG::pad_device;
        switch (command) {
        case 398: return slot_names(d, 2);
        case 399: return slot_names(d, 3);
        case 401: return slot_names(d, 1);
        case 402: return slot_names(d, 4);
        case 403: return slot_names(d, 5);
        case 404: return slot_names(d, 14);
        case 405:
            return device == keyboard_column ? join({slot_names(d, 6), battle::bt_text_get(5, 1)}, parenthesise)
                                             : slot_names(d, 6);
        case 406: return join({slot_names(d, 11), slot_names(d, 12), slot_names(d, 13)}, parenthesise);
        case 407: return join({slot_names(d, 7), slot_names(d, 8)}, parenthesise);
        case 408: return join({slot_names(d, 9), slot_names(d, 10)}, parenthesise);
        }
    }
    if (command == 400 && device == keyboard_column)
        if (auto moved = moved_direction_keys(parenthesise)) return *moved;
    return battle::bt_text_get_sub(0, command, device);
}

text_t key_text(int command, int device, int mode, bool first_only)
{
    int extra = 0, plus = 0;
    if (mode != 0 && (device == keyboard_column || device == pad_column)) {
        if (command == 399) extra = 401, plus = 398;
        if (command >= 401 && command <= 403) plus = 400;
    }
    const text_t own = binding_text(command, device, plus != 0);
    if (own.empty()) return text_t("-");
    std::wstring text = to_wide(own.view());
    if (first_only) {
        static const std::wregex from_first_slash(L"\\s*/.+");
        text = std::regex_replace(text, from_first_slash, L"");
    }
    if (extra != 0)
        if (const text_t t = binding_text(extra, device, false); !t.empty()) text = to_wide(t.view()) + L" / " + text;
    if (plus != 0)
        if (const text_t t = binding_text(plus, mode == 1 ? 0 : device, true); !t.empty())
            text += L" + " + to_wide(t.view());
    if (device == pad_column && di_application().current_pad.number >= 0) text = rewrite_pad_names(std::move(text));
    return text_t(to_multibyte(text));
}

std::wstring rewrite_pad_names(std::wstring text)
{
    auto& rewrites = rewrites_slot();
    if (!rewrites) rewrites = build_rewrites();
    for (const rewrite_t& r : *rewrites)
        text = std::regex_replace(text, r.pattern, r.replacement);
    return text;
}

void forget_pad_name_rewrites()
{
    rewrites_slot().reset();
}

void install_key_texts()
{
    static key_text_reader_t reader;
    set_input_guide_text(&reader);
}

} // namespace halvex::Interface
