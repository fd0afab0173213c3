#include "battle/text/bt_text_table.h"

#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "base/string.h"
#include "hvlib/hvdl/document.h"
#include "hvlib/hvdl/format.h"
#include "hvlib/hvdl/read.h"
#include "platform/win32/memory.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_set>

namespace halvex::battle {
namespace {

struct table_state_t {
    std::map<int, bt_text_group_t> groups;
    std::atomic<bool> needs_loading{true};
    std::mutex lock;
};

table_state_t& state()
{
    static table_state_t s;
    return s;
}

const bt_text_t& empty_text()
{
    static const bt_text_t empty;
    return empty;
}

void warn(int line, const std::string& text)
{
    log_warning_at("battle\\btText", line, text);
}

// Equal texts of one file share one string. Looked up by the file's bytes, so a repeated text
// makes no string of its own, and hashed over every character (the engine string's own hash
// samples a few, which makes numbered texts collide).
class text_pool_t {
public:
    bt_text_t get(const hvdl_node_t& node)
    {
        if (node.type() != hvdl::type_string && node.type() != hvdl::type_binary) {
            const bt_text_t text = hvdl_node_to_string_or(node, bt_text_t());
            return text.empty() ? text : *pool_.insert(text).first;
        }
        const auto bytes = node.payload();
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (text.empty()) return {};
        if (const auto at = pool_.find(text); at != pool_.end()) return *at;
        return *pool_.emplace(text).first;
    }

private:
    static std::string_view view_of(std::string_view text) { return text; }
    static std::string_view view_of(const bt_text_t& text) { return text.view(); }
    struct hash_t {
        using is_transparent = void;
        template <class T> std::size_t operator()(const T& text) const
        {
            return std::hash<std::string_view>{}(view_of(text));
        }
    };
    struct equal_t {
        using is_transparent = void;
        template <class A, class B> bool operator()(const A& a, const B& b) const { return view_of(a) == view_of(b); }
    };
    std::unordered_set<bt_text_t, hash_t, equal_t> pool_;
};

// Sorts by id and keeps the last entry of each id, as reading into a map would.
template <class Value> void settle(std::vector<std::pair<int, Value>>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (kept > 0 && list[kept - 1].first == list[i].first) --kept;
        if (kept != i) list[kept] = std::move(list[i]);
        ++kept;
    }
    list.resize(kept);
}

template <class Value> const Value* find_id(const std::vector<std::pair<int, Value>>& list, int id)
{
    const auto at =
        std::lower_bound(list.begin(), list.end(), id, [](const auto& entry, int key) { return entry.first < key; });
    return at != list.end() && at->first == id ? &at->second : nullptr;
}

void read_group(bt_text_group_t& group, const hvdl_node_t& node, text_pool_t& pool)
{
    group.first.reserve(group.first.size() + node.size());
    for (std::size_t m = 0; m < node.size(); ++m) {
        const bt_text_t key = node.key(m);
        const int id = bt_text_key_value(key.view());
        const hvdl_node_t value = node[m];
        if (value.is_array()) {
            if (value.size() == 0) continue;
            group.first.emplace_back(id, pool.get(value[std::size_t(0)]));
            if (value.size() < 2) continue;
            std::vector<bt_text_t> texts;
            texts.reserve(value.size());
            for (std::size_t e = 0; e < value.size(); ++e)
                texts.push_back(pool.get(value[e]));
            group.all.emplace_back(id, std::move(texts));
        } else if (value.is_scalar() && value.type() == 7) {
            group.first.emplace_back(id, pool.get(value));
        } else {
            warn(114, "btText unknown value type. " + key.str());
        }
    }
}

void load_locked(std::map<int, bt_text_group_t>& groups)
{
    const char* path = ResourcePath(resource_path_table, resource_kind::data, "btText");
    DWORD size = 0;
    void* bytes = path ? LoadFileA(path, &size) : nullptr;
    if (!bytes) {
        warn(125, "btText load error.");
        return;
    }
    const std::unique_ptr<void, void (*)(void*)> image(bytes, [](void* p) { LocalFree(p); });
    const auto* b = static_cast<const std::uint8_t*>(bytes);
    const hvdl_result_t document = hvdl_deserialize(b, b + size);
    if (!document.ok() || !document.root.is_object()) {
        warn(122, "btText unknown root type.");
        return;
    }
    text_pool_t pool;
    for (std::size_t g = 0; g < document.root.size(); ++g) {
        const bt_text_t key = document.root.key(g);
        const hvdl_node_t group = document.root[g];
        if (!group.is_object()) {
            warn(118, "btText unknown group type.");
            continue;
        }
        read_group(groups[bt_text_key_value(key.view())], group, pool);
    }
    for (auto& [id, group] : groups) {
        settle(group.first);
        settle(group.all);
    }
}

bool is_markup_letter(wchar_t c)
{
    return c == L'd' || c == L's' || c == L'w' || c == L'i';
}

} // namespace

int bt_text_key_value(std::string_view key)
{
    std::size_t at = 0;
    while (at < key.size() && (key[at] == ' ' || (key[at] >= '\t' && key[at] <= '\r')))
        ++at;
    bool negative = false;
    if (at < key.size() && (key[at] == '+' || key[at] == '-')) negative = key[at++] == '-';
    std::uint32_t value = 0; // wraps like the C reader on absurd keys, without overflow
    for (; at < key.size() && key[at] >= '0' && key[at] <= '9'; ++at)
        value = value * 10u + std::uint32_t(key[at] - '0');
    return int(negative ? 0u - value : value);
}

void bt_text_load()
{
    table_state_t& s = state();
    if (!s.needs_loading.load(std::memory_order_acquire)) return;
    const std::lock_guard guard(s.lock);
    if (!s.needs_loading.load(std::memory_order_relaxed)) return;
    // A failed load is not retried until the next reset.
    load_locked(s.groups);
    s.needs_loading.store(false, std::memory_order_release);
}

void bt_text_reset()
{
    table_state_t& s = state();
    const std::lock_guard guard(s.lock);
    s.groups.clear();
    s.needs_loading.store(true, std::memory_order_release);
}

const bt_text_t& bt_text_table_get_sub(int group, int id, int index)
{
    bt_text_load();
    const auto& groups = state().groups;
    const auto g = groups.find(group);
    if (g == groups.end() || index < 0) return empty_text();
    if (index == 0) {
        const bt_text_t* t = find_id(g->second.first, id);
        return t ? *t : empty_text();
    }
    const std::vector<bt_text_t>* a = find_id(g->second.all, id);
    if (!a || std::size_t(index) >= a->size()) return empty_text();
    return (*a)[std::size_t(index)];
}

std::wstring bt_text_strip_markup(std::wstring_view text)
{
    // First "<w([^>]+)>" keeps what it encloses ...
    std::wstring kept;
    kept.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] == L'<' && at + 2 < text.size() && text[at + 1] == L'w' && text[at + 2] != L'>') {
            const std::size_t close = text.find(L'>', at + 2);
            if (close != std::wstring_view::npos) {
                kept.append(text.substr(at + 2, close - at - 2));
                at = close + 1;
                continue;
            }
        }
        kept.push_back(text[at++]);
    }
    // ... then "<[dswi][^>]?>" goes.
    std::wstring out;
    out.reserve(kept.size());
    for (std::size_t at = 0; at < kept.size();) {
        if (kept[at] == L'<' && at + 2 < kept.size() && is_markup_letter(kept[at + 1])) {
            if (kept[at + 2] != L'>' && at + 3 < kept.size() && kept[at + 3] == L'>') {
                at += 4;
                continue;
            }
            if (kept[at + 2] == L'>') {
                at += 3;
                continue;
            }
        }
        out.push_back(kept[at++]);
    }
    return out;
}

std::wstring bt_text_plain(int id, int index)
{
    return bt_text_strip_markup(bt_text_get_sub(2, id, index).to_wstring());
}

std::wstring bt_text_replace_tag(std::wstring_view text, std::wstring_view tag, std::wstring_view replacement)
{
    if (tag.empty()) return std::wstring(text);
    std::wstring out;
    out.reserve(text.size() + replacement.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(tag); at != std::wstring_view::npos; at = text.find(tag, from)) {
        const std::wstring_view prefix = text.substr(from, at - from);
        const std::wstring_view suffix = text.substr(at + tag.size());
        out.append(prefix);
        for (std::size_t r = 0; r < replacement.size(); ++r) {
            const wchar_t c = replacement[r];
            if (c != L'$' || r + 1 == replacement.size()) {
                out.push_back(c);
                continue;
            }
            const wchar_t next = replacement[r + 1];
            if (next == L'$') {
                out.push_back(L'$');
                ++r;
            } else if (next == L'&') {
                out.append(tag);
                ++r;
            } else if (next == L'`') {
                out.append(prefix);
                ++r;
            } else if (next == L'\'') {
                out.append(suffix);
                ++r;
            } else if (next >= L'0' && next <= L'9') {
                // The tags hold no groups: "$0" is the whole tag, "$1" to "$99" are empty.
                int group = next - L'0';
                ++r;
                if (r + 1 < replacement.size() && replacement[r + 1] >= L'0' && replacement[r + 1] <= L'9')
                    group = group * 10 + (replacement[++r] - L'0');
                if (group == 0) out.append(tag);
            } else {
                out.push_back(L'$');
            }
        }
        from = at + tag.size();
    }
    out.append(text.substr(from));
    return out;
}

log_line_t& log_line_t::fill(int kind, std::wstring_view what, const wchar_t* colour)
{
    static const wchar_t* const tags[] = {L"<unit>", L"<skill>", L"<item>", L"<item2>",
                                          L"<trap>", L"<num>",   L"<str>",  L"<col>"};
    if (kind < 0 || kind >= 8) return *this;
    std::wstring replacement;
    if (colour) {
        replacement.append(colour).append(what).append(L"[]");
        if (replacement.size() > 4095) replacement.resize(4095);
    } else {
        replacement.assign(what);
    }
    if (kind == item) {
        if (item_tags != 0) kind = item2;
        ++item_tags;
    }
    text = bt_text_replace_tag(text, tags[kind], replacement);
    return *this;
}

log_line_t& log_line_t::add_text(int kind, const bt_text_t& what, const wchar_t* colour)
{
    return fill(kind, what.to_wstring(), colour);
}

log_line_t& log_line_t::add_name(int id, const wchar_t* colour)
{
    return add_text(unit, bt_text_get(1, id), colour);
}

log_line_t& log_line_t::add_race_name(int race_id)
{
    const bool players_side = race_id == 10 || race_id == 20 || race_id == 30;
    return add_name(race_id, players_side ? L"[80ffff]" : L"[ff8000]");
}

log_line_t& log_line_t::add_game_id(std::uint32_t game_id)
{
    const std::uint32_t category = game_id >> 24;
    const int id = int(game_id);
    if (category == 0) return add_race_name(id);
    if (category == 1) return add_text(trap, bt_text_get(1, id), L"[40ff40]");
    if (category == 16 || category == 18) return add_text(skill, bt_text_get(1, id), L"[ff80ff]");
    if (category >= 2 && category <= 8) return add_text(item, bt_text_get(1, id), L"[ffff40]");
    return *this;
}

log_line_t& log_line_t::add_number(int n)
{
    return fill(number, std::to_wstring(n));
}

log_line_t& log_line_t::add_colour(const wchar_t* code)
{
    return fill(colour, code ? code : L"");
}

log_line_t& log_line_t::add_skill(int skill_id)
{
    return add_text(skill, bt_text_get(1, skill_id), L"[ff80ff]");
}

bt_text_t log_line_t::to_string() const
{
    return string_cast_t<char, wchar_t>{}(text);
}

} // namespace halvex::battle
