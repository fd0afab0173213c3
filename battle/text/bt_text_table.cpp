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
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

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
// samples a few, which makes numbered texts collide). Open addressing over a small array of
// indexes, kept under three quarters full: no allocation per text.
class text_pool_t {
public:
    explicit text_pool_t(std::size_t expected)
    {
        std::size_t capacity = 64;
        while (capacity * 3 < expected * 4)
            capacity *= 2;
        slots_.assign(capacity, 0);
        texts_.reserve(expected);
        hashes_.reserve(expected);
    }

    const bt_text_t& get(const hvdl_node_t& node)
    {
        if (node.type() != hvdl::type_string && node.type() != hvdl::type_binary) {
            const bt_text_t text = hvdl_node_to_string_or(node, bt_text_t());
            return text.empty() ? empty_text() : intern(text.view());
        }
        const auto bytes = node.payload();
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return text.empty() ? empty_text() : intern(text);
    }

private:
    const bt_text_t& intern(std::string_view text)
    {
        const std::size_t hash = std::hash<std::string_view>{}(text);
        std::uint32_t& slot = find(hash, text);
        if (slot != 0) return texts_[slot - 1];
        texts_.emplace_back(text);
        hashes_.push_back(hash);
        slot = std::uint32_t(texts_.size());
        // Growing rebuilds the slots, so `slot` must not be read after it.
        if (texts_.size() * 4 > slots_.size() * 3) grow();
        return texts_.back();
    }

    // The slot holding the text's index (plus one), or the free slot where it belongs.
    std::uint32_t& find(std::size_t hash, std::string_view text)
    {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            std::uint32_t& slot = slots_[at];
            if (slot == 0 || (hashes_[slot - 1] == hash && texts_[slot - 1].view() == text)) return slot;
        }
    }

    void grow()
    {
        slots_.assign(slots_.size() * 2, 0);
        const std::size_t mask = slots_.size() - 1;
        for (std::uint32_t i = 0; i < texts_.size(); ++i) {
            std::size_t at = hashes_[i] & mask;
            while (slots_[at] != 0)
                at = (at + 1) & mask;
            slots_[at] = i + 1;
        }
    }

    std::vector<std::uint32_t> slots_; // 0: free
    std::vector<bt_text_t> texts_;
    std::vector<std::size_t> hashes_;
};

// Sorts by id and keeps the last entry of each id, as reading into a map would. Files
// usually list their ids in order, which needs no sorting.
template <class Value> void settle(std::vector<std::pair<int, Value>>& list)
{
    const auto by_id = [](const auto& a, const auto& b) { return a.first < b.first; };
    const auto not_ascending = [](const auto& a, const auto& b) { return a.first >= b.first; };
    if (std::adjacent_find(list.begin(), list.end(), not_ascending) == list.end()) return;
    std::stable_sort(list.begin(), list.end(), by_id);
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
            const std::size_t count = value.size();
            if (count == 0) continue;
            group.first.emplace_back(id, pool.get(value[std::size_t(0)]));
            if (count < 2) continue;
            const bt_text_group_t::span_t span{std::uint32_t(group.texts.size()), std::uint32_t(count)};
            group.texts.push_back(group.first.back().second);
            for (std::size_t e = 1; e < count; ++e)
                group.texts.push_back(pool.get(value[e]));
            group.all.emplace_back(id, span);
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
    // The document reads the file's buffer in place and frees it with itself.
    const std::shared_ptr<const void> image(bytes, [](const void* p) { LocalFree(const_cast<void*>(p)); });
    const auto* b = static_cast<const std::uint8_t*>(bytes);
    const hvdl_result_t document = hvdl_deserialize_kept(image, b, b + size);
    if (!document.ok() || !document.root.is_object()) {
        warn(122, "btText unknown root type.");
        return;
    }
    std::size_t members = 0;
    for (std::size_t g = 0; g < document.root.size(); ++g)
        members += document.root[g].size();
    text_pool_t pool(members);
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
    const bt_text_group_t::span_t* a = find_id(g->second.all, id);
    if (!a || std::uint32_t(index) >= a->count) return empty_text();
    return g->second.texts[a->begin + std::size_t(index)];
}

int bt_text_table_count(int group, int id)
{
    bt_text_load();
    const auto& groups = state().groups;
    const auto g = groups.find(group);
    if (g == groups.end()) return 0;
    if (const bt_text_group_t::span_t* a = find_id(g->second.all, id)) return int(a->count);
    return find_id(g->second.first, id) ? 1 : 0;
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

namespace {

// A turn's log lines come from a few templates and names again and again: the last texts
// converted are kept by their shared block, held here so that no other text can come back in
// its place. Valid until the next conversion of the thread.
template <class Convert> const std::wstring& converted(const bt_text_t& text, Convert convert)
{
    struct entry_t {
        bt_text_t source;
        std::wstring wide;
    };
    thread_local std::array<entry_t, 32> recent;
    entry_t& slot = recent[(reinterpret_cast<std::uintptr_t>(text.data()) >> 4) % recent.size()];
    if (!slot.source.same_block(text)) {
        slot.wide = convert(text);
        slot.source = text;
    }
    return slot.wide;
}

} // namespace

std::wstring bt_text_plain(int id, int index)
{
    const bt_text_t text = bt_text_get_sub(2, id, index);
    if (text.empty()) return {};
    return converted(text, [](const bt_text_t& t) { return bt_text_strip_markup(t.to_wstring()); });
}

std::wstring bt_text_replace_tag(std::wstring_view text, std::wstring_view tag, std::wstring_view replacement)
{
    std::wstring out;
    bt_text_replace_tag_into(out, text, tag, replacement);
    return out;
}

void bt_text_replace_tag_into(std::wstring& out, std::wstring_view text, std::wstring_view tag,
                              std::wstring_view replacement)
{
    out.clear();
    if (tag.empty()) {
        out.assign(text);
        return;
    }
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
}

log_line_t& log_line_t::fill(int kind, std::wstring_view what, const wchar_t* colour)
{
    static const wchar_t* const tags[] = {L"<unit>", L"<skill>", L"<item>", L"<item2>",
                                          L"<trap>", L"<num>",   L"<str>",  L"<col>"};
    if (kind < 0 || kind >= 8) return *this;
    // The thread's kept buffers: the replaced text trades places with the line's, so a warm
    // line of a length seen before allocates nothing.
    thread_local std::wstring replacement, replaced;
    replacement.clear();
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
    bt_text_replace_tag_into(replaced, text, tags[kind], replacement);
    text.swap(replaced);
    return *this;
}

log_line_t& log_line_t::add_text(int kind, const bt_text_t& what, const wchar_t* colour)
{
    if (what.empty()) return fill(kind, std::wstring_view(), colour);
    return fill(kind, converted(what, [](const bt_text_t& t) { return t.to_wstring(); }), colour);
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
