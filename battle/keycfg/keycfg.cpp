#include "battle/keycfg/keycfg.h"

#include "graphics/input/di_application.h"

#include <algorithm>

namespace halvex::data {

namespace {
// Sorted by code for the binary search.
constexpr std::uint8_t reserved[] = {
    DIK_ESCAPE,     DIK_LMENU,     DIK_CAPITAL,      DIK_F1,         DIK_F2,       DIK_F3,         DIK_F4,
    DIK_F5,         DIK_F6,        DIK_F7,           DIK_F8,         DIK_F9,       DIK_F10,        DIK_F11,
    DIK_F12,        DIK_F13,       DIK_F14,          DIK_F15,        DIK_KANJI,    DIK_NEXTTRACK,  DIK_MUTE,
    DIK_CALCULATOR, DIK_PLAYPAUSE, DIK_MEDIASTOP,    DIK_VOLUMEDOWN, DIK_VOLUMEUP, DIK_WEBHOME,    DIK_SYSRQ,
    DIK_RMENU,      DIK_PAUSE,     DIK_LWIN,         DIK_RWIN,       DIK_APPS,     DIK_POWER,      DIK_SLEEP,
    DIK_WAKE,       DIK_WEBSEARCH, DIK_WEBFAVORITES, DIK_WEBREFRESH, DIK_WEBSTOP,  DIK_WEBFORWARD, DIK_WEBBACK,
    DIK_MYCOMPUTER, DIK_MAIL,      DIK_MEDIASELECT,
};
static_assert(std::size(reserved) == 45);
static_assert(std::is_sorted(std::begin(reserved), std::end(reserved)));
} // namespace

std::span<const std::uint8_t> reserved_keys()
{
    return reserved;
}

bool is_reserved_key(int key)
{
    const auto keys = reserved_keys();
    return key >= 0 && key < 256 && std::binary_search(keys.begin(), keys.end(), std::uint8_t(key));
}

KEYCFG::binding_t KEYCFG::binding_t::make(int key, int pad_index)
{
    binding_t b;
    b.key = std::uint8_t(normalize_modifier_key(key & 0xFF));
    b.pad = std::int8_t(pad_index + 1);
    return b;
}

std::int32_t KEYCFG::binding_t::value() const
{
    const std::uint32_t v = std::uint32_t(key) | std::uint32_t(std::uint8_t(pad)) << 8 | std::uint32_t(spare[0]) << 16 |
                            std::uint32_t(spare[1]) << 24;
    return std::int32_t(v);
}

void KEYCFG::binding_t::set_value(std::int32_t value)
{
    const auto v = std::uint32_t(value);
    key = std::uint8_t(v);
    pad = std::int8_t(std::uint8_t(v >> 8));
    spare[0] = std::uint8_t(v >> 16);
    spare[1] = std::uint8_t(v >> 24);
}

int KEYCFG::binding_t::code(int device) const
{
    return device == keyboard_device ? key : device == pad_device ? pad : 0;
}

KEYCFG KEYCFG::make_defaults()
{
    using b = binding_t;
    constexpr int none = -1;
    KEYCFG c;
    c.command1 = b::make(DIK_LCONTROL, 1);
    c.command2[0] = b::make(DIK_RETURN, 0);
    c.fixed_keys = {DIK_LEFT, DIK_UP, DIK_RIGHT, DIK_DOWN, 0, 0, 0, 0};
    const std::pair<int, int> first[13][2] = {
        {{DIK_SPACE, 2}, {}},                // 3
        {{DIK_LSHIFT, 4}, {}},               // 4
        {{DIK_TAB, 3}, {}},                  // 5
        {{DIK_TAB, 3}, {}},                  // 5, second pair
        {{DIK_SPACE, 2}, {}},                // 6
        {{DIK_C, none}, {DIK_HOME, none}},   // 7
        {{DIK_END, 5}, {}},                  // 8
        {{DIK_PRIOR, 6}, {}},                // 9
        {{DIK_NEXT, none}, {}},              // 10
        {{DIK_X, none}, {DIK_INSERT, none}}, // 11
        {{DIK_DELETE, none}, {}},            // 12
        {{}, {}},                            // 13
        {{DIK_Z, 7}, {}},                    // 14
    };
    for (std::size_t p = 0; p < c.pairs.size(); ++p)
        for (int i = 0; i < 2; ++i) {
            const auto [key, pad_index] = first[p][i];
            if (key) c.pairs[p][i] = b::make(key, pad_index);
        }
    // Keys 1 to 9 and 0 of the main row are codes 2 to 11.
    for (int k = 0; k < 10; ++k)
        c.numbered[k] = b::make(DIK_1 + k, none);
    return c;
}

KEYCFG::pair_t* KEYCFG::pair_of(int code, bool second)
{
    if (code == 2) return &command2;
    if (code == 3 || code == 4) return &pairs[code - 3];
    if (code == 5) return &pairs[second ? 3 : 2];
    if (code >= 6 && code <= 14) return &pairs[code - 2];
    return nullptr;
}

namespace {
void clear_lists(KEYCFG::binding_t& b)
{
    b.keyboard_overlaps.clear();
    b.pad_overlaps.clear();
}

// A right-hand modifier read from a file still shares its key with its left-hand twin: the
// input tests treat the two as one key.
int link_code(const KEYCFG::binding_t& b, int device)
{
    const int code = b.code(device);
    return device == KEYCFG::keyboard_device ? normalize_modifier_key(code) : code;
}
} // namespace

void KEYCFG::reset_bindings()
{
    clear_entries();
    for (binding_t& b : numbered)
        clear_lists(b);
    build_overlaps();
}

void KEYCFG::clear_entries()
{
    clear_lists(command1);
    for (binding_t& b : command2)
        clear_lists(b);
    for (pair_t& pair : std::span(pairs).first(3))
        for (binding_t& b : pair)
            clear_lists(b);
    clear_target_entries();
}

void KEYCFG::clear_target_entries()
{
    for (pair_t& pair : target_pairs())
        for (binding_t& b : pair)
            clear_lists(b);
}

void KEYCFG::build_overlaps()
{
    for_each_slot([this](int code1, int, bool first1, binding_t& b1) {
        if (!first1) return;
        for (int device : {int(keyboard_device), int(pad_device)}) {
            const int shared = link_code(b1, device);
            if (shared == 0) continue;
            for_each_slot([&](int code2, int, bool first2, binding_t& b2) {
                if (first2 || code2 == code1 || link_code(b2, device) != shared) return;
                auto record = std::make_shared<overlapable_t::overlap_t>();
                record->code = std::uint16_t(shared);
                b1.overlaps(device).push_back(record);
                b2.overlaps(device).push_back(std::move(record));
            });
        }
    });
}

void KEYCFG::commands_for_key(int device, int key, std::vector<int>& codes) const
{
    if (key == 0) return;
    for_each_slot([&](int code, int, bool, const binding_t& b) {
        if (b.code(device) == key) codes.push_back(code);
    });
}

void KEYCFG::move_record(binding_t& to, binding_t& from)
{
    if (&to == &from) return;
    to = std::move(from);
    clear_lists(from);
}

void KEYCFG::copy_records(std::array<binding_t, 10>& to, const binding_t& from)
{
    to.fill(from);
}

void KEYCFG::fill_pairs(std::span<pair_t> group, int first_code, const rows_t& rows)
{
    for (std::size_t p = 0; p < group.size(); ++p)
        for (std::uint32_t i = 0; i < 2; ++i)
            if (const auto row = rows.find({first_code + int(p), i}); row != rows.end())
                group[p][i].set_value(row->second);
}

void KEYCFG::fill_defaults(const rows_t& rows)
{
    if (const auto row = rows.find({1, 0}); row != rows.end()) command1.set_value(row->second);
    fill_pairs(std::span(&command2, 1), 2, rows);
    fill_pairs(std::span(pairs).first(3), 3, rows);
}

void KEYCFG::fill_target_defaults(const rows_t& rows)
{
    fill_pairs(target_pairs(), 5, rows);
}

bool KEYCFG::find_conflicts(std::vector<int>& list, int device, int code, int key)
{
    if (key != 0)
        for_each_slot([&](int slot_code, int, bool first, binding_t& b) {
            const bool clashes = first ? !second_group_code(code) : !first_group_code(code);
            if (clashes && b.code(device) == key) list.push_back(slot_code);
        });
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    std::erase(list, code);
    return list.empty();
}

KEYCFG::keyboard_check_t KEYCFG::find_keyboard_conflicts(int code, int key)
{
    keyboard_check_t check;
    if (is_reserved_key(key)) return check;
    check.accepted = true;
    for (int i = 0; i < int(fixed_keys.size()); ++i)
        if (key != 0 && fixed_keys[i] == key) check.conflicts.push_back(50 + i);
    find_conflicts(check.conflicts, keyboard_device, code, key);
    return check;
}

battle::bt_text_t key_name_text(const KEYCFG& config, int device, int code, const std::function<bool(int)>& filter)
{
    if (code == 0) return {};
    if (device == KEYCFG::keyboard_device && code >= 50 && code <= 57) {
        const int key = config.fixed_keys[std::size_t(code - 50)];
        return key ? battle::bt_text_get(5, key) : battle::bt_text_t();
    }
    std::vector<std::string> names;
    config.for_each_binding([&](int slot_code, int index, const KEYCFG::binding_t& b) {
        const int c = b.code(device);
        if (slot_code != code || c == 0 || (filter && !filter(index))) return false;
        // Pad names are by button index.
        const battle::bt_text_t name =
            device == KEYCFG::keyboard_device ? battle::bt_text_get(5, c) : battle::bt_text_get(6, c - 1);
        if (!name.empty() && std::find(names.begin(), names.end(), name.view()) == names.end())
            names.push_back(name.str());
        return false;
    });
    std::string text;
    for (const std::string& name : names)
        text = text.empty() ? name : text + " / " + name;
    return battle::bt_text_t(text);
}

battle::bt_text_t key_name_text_all(const KEYCFG& config, int device, int code)
{
    return key_name_text(config, device, code, nullptr);
}

} // namespace halvex::data
