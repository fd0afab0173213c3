#include "battle/logic/targeting/range_table.h"

#include "battle/data/game_records.h"
#include "battle/data/reset.h"
#include "battle/info/records.h"
#include "battle/unit/unit.h"
#include "hvlib/hvdl/data_file.h"
#include "hvlib/hvdl/read.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t no_attack_range = 0x220000F1;

// Decimal text as the C library reads it: leading blanks and a sign, then leading digits; no
// digits read as 0. Wider values keep their low 32 bits.
std::int32_t key_number(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<std::uint64_t>(value * 10 + std::uint64_t(text[i] - '0'), std::uint64_t(1) << 62);
    return std::int32_t(std::uint32_t(negative ? 0 - value : value));
}

offset_list_t offset_list(const hvdl_node_t& node)
{
    offset_list_t out;
    if (!node.is_array()) return out;
    const auto coordinate = [](const hvdl_node_t& e) {
        const std::optional<std::int32_t> v = hvdl_read_i32(e);
        return v ? *v : unset_coordinate;
    };
    const std::size_t n = node.size();
    out.reserve(n / 2);
    for (std::size_t i = 0; i + 1 < n; i += 2)
        out.push_back({coordinate(node[i]), coordinate(node[i + 1])});
    return out;
}

// The lists of a definition array: one list for every facing, or the even and odd base lists.
void fill_set(rangeinf_t::offsets_t& set, const hvdl_node_t& array)
{
    const std::size_t n = array.size();
    if (n == 2) {
        set.a = offset_list(array[1]);
        set.b = set.a;
    } else if (n >= 3) {
        set.directions.emplace();
        (*set.directions)[0] = offset_list(array[1]);
        (*set.directions)[1] = offset_list(array[2]);
    }
}

// A key as one number of the same order (volume, then id), cheap to sort and search.
std::uint64_t packed(range_key_t key)
{
    return std::uint64_t(std::uint32_t(key.volume) ^ 0x80000000u) << 32 | (std::uint32_t(key.id) ^ 0x80000000u);
}

range_key_t unpacked(std::uint64_t key)
{
    return {std::int32_t(std::uint32_t(key) ^ 0x80000000u), std::int32_t(std::uint32_t(key >> 32) ^ 0x80000000u)};
}

// A definition or alias of the file: its packed key, its place in the file and its index in the
// list of its kind.
struct member_t {
    std::uint64_t key = 0;
    std::uint32_t order = 0;
    std::uint32_t index = 0;
};

// Sorted by key, the last member of equal keys kept, as assignment in file order would leave it.
void keep_last_of_each_key(std::vector<member_t>& list)
{
    std::sort(list.begin(), list.end(), [](const member_t& a, const member_t& b) {
        return a.key < b.key || (a.key == b.key && a.order > b.order);
    });
    list.erase(
        std::unique(list.begin(), list.end(), [](const member_t& a, const member_t& b) { return a.key == b.key; }),
        list.end());
}

constexpr std::size_t none = SIZE_MAX;

std::size_t position_of(const std::vector<member_t>& list, std::uint64_t key)
{
    const auto it =
        std::lower_bound(list.begin(), list.end(), key, [](const member_t& m, std::uint64_t k) { return m.key < k; });
    return it != list.end() && it->key == key ? std::size_t(it - list.begin()) : none;
}

void drop_square(offset_list_t& list, std::int32_t v)
{
    std::erase_if(list,
                  [v](const stratum::grid_offset_t& o) { return o.dx >= 0 && o.dx < v && o.dz >= 0 && o.dz < v; });
}

// The set an alias reads: shared when its option's low byte is 0, else a copy (trimmed of the
// target's own square with bit 0).
std::shared_ptr<rangeinf_t::offsets_t> alias_set(const rangeinf_t& target, std::uint32_t option)
{
    if ((option & 0xFF) == 0) return target.offsets;
    auto copy = std::make_shared<rangeinf_t::offsets_t>(*target.offsets);
    if (option & rangeinf_t::alias_trim_bit) {
        if (copy->directions)
            for (offset_list_t& l : *copy->directions)
                drop_square(l, target.volume);
        for (auto& [key, lists] : copy->turned)
            for (offset_list_t& l : lists)
                drop_square(l, target.volume);
        copy->all.clear();
        drop_square(copy->a, target.volume);
        drop_square(copy->b, target.volume);
    }
    return copy;
}

struct alias_t {
    range_key_t target;
    std::uint32_t option = 0;
};

// The definitions and aliases of a document, each list sorted by key without repeats.
struct members_t {
    // The definitions' sets in blocks of `block_size`, held by the records through aliasing
    // pointers: one allocation per block rather than one per record. Blocks stay small so that
    // they come from the heap like the rest, not as large mappings of fresh pages.
    static constexpr std::size_t block_size = 32;
    using block_t = std::vector<rangeinf_t::offsets_t>;
    std::vector<std::shared_ptr<block_t>> blocks;
    std::vector<std::uint32_t> options;
    std::vector<alias_t> aliases;
    std::vector<member_t> defined, pending;

    rangeinf_t definition(const member_t& d) const
    {
        rangeinf_t r;
        const range_key_t key = unpacked(d.key);
        r.id = key.id;
        r.volume = key.volume;
        r.option = options[d.index];
        const std::shared_ptr<block_t>& block = blocks[d.index / block_size];
        r.offsets = std::shared_ptr<rangeinf_t::offsets_t>(block, &(*block)[d.index % block_size]);
        return r;
    }

    rangeinf_t::offsets_t& new_set()
    {
        if (blocks.empty() || blocks.back()->size() == block_size) {
            blocks.push_back(std::make_shared<block_t>());
            blocks.back()->reserve(block_size);
        }
        return blocks.back()->emplace_back();
    }
};

members_t gather_members(const hvdl_node_t& root)
{
    members_t m;
    std::size_t count = 0;
    for (std::size_t i = 0; i < root.size(); ++i)
        if (const hvdl_node_t inner = root[i]; inner.is_object()) count += inner.size();
    m.blocks.reserve(count / members_t::block_size + 1);
    m.options.reserve(count);
    m.defined.reserve(count);
    std::uint32_t order = 0;
    for (std::size_t i = 0; i < root.size(); ++i) {
        const hvdl_node_t inner = root[i];
        if (!inner.is_object()) continue;
        const std::int32_t id = key_number(root.key(i).view());
        for (std::size_t j = 0; j < inner.size(); ++j) {
            const range_key_t key{id, key_number(inner.key(j).view())};
            const hvdl_node_t value = inner[j];
            if (value.is_array()) {
                m.defined.push_back({packed(key), order++, std::uint32_t(m.options.size())});
                m.options.push_back(value.size() >= 1 ? hvdl_node_to_uint_or(value[0], 0) : 0);
                fill_set(m.new_set(), value);
            } else if (value.is_object()) {
                m.pending.push_back({packed(key), order++, std::uint32_t(m.aliases.size())});
                m.aliases.push_back({{hvdl_node_to_int_or(value["id"], 0), hvdl_node_to_int_or(value["volume"], 1)},
                                     hvdl_node_to_uint_or(value["option"], 0)});
            }
        }
    }
    keep_last_of_each_key(m.defined);
    keep_last_of_each_key(m.pending);
    return m;
}

// The records of the aliases (by place in `pending`; null offsets for those that never
// resolve), resolved in passes in key order until a pass resolves nothing. A target is the
// resolved alias of its key, else its definition.
std::vector<rangeinf_t> resolve_aliases(const members_t& m)
{
    const std::size_t n = m.pending.size();
    std::vector<rangeinf_t> resolved(n);
    // Where each alias's target stands among the definitions and the aliases.
    std::vector<std::pair<std::size_t, std::size_t>> target(n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint64_t t = packed(m.aliases[m.pending[k].index].target);
        target[k] = {position_of(m.defined, t), position_of(m.pending, t)};
    }
    // Aliases of one target and one option low byte share one set: a cache entry per pair,
    // chained per target (most targets are asked with one low byte). An alias whose target key
    // the file lacks never resolves and takes none.
    struct cached_t {
        std::shared_ptr<rangeinf_t::offsets_t> set;
        std::uint32_t option = 0;
        std::uint32_t low = 0;
        std::size_t next = none;
    };
    std::vector<cached_t> cache;
    cache.reserve(n);
    std::vector<std::size_t> first(m.defined.size() + n, none), slot_of(n, none);
    for (std::size_t k = 0; k < n; ++k) {
        const auto [d, a] = target[k];
        if (d == none && a == none) continue;
        const std::uint32_t low = m.aliases[m.pending[k].index].option & 0xFF;
        std::size_t& head = first[d != none ? d : m.defined.size() + a];
        std::size_t s = head;
        while (s != none && cache[s].low != low)
            s = cache[s].next;
        if (s == none) {
            cache.push_back({nullptr, 0, low, head});
            s = head = cache.size() - 1;
        }
        slot_of[k] = s;
    }

    std::size_t left = n;
    for (bool progress = true; progress && left > 0;) {
        progress = false;
        for (std::size_t k = 0; k < n; ++k) {
            if (resolved[k].offsets || slot_of[k] == none) continue;
            const alias_t& alias = m.aliases[m.pending[k].index];
            cached_t& entry = cache[slot_of[k]];
            if (!entry.set) {
                const auto [d, a] = target[k];
                const rangeinf_t* of = a != none && resolved[a].offsets ? &resolved[a] : nullptr;
                rangeinf_t defined;
                if (!of && d != none) of = &(defined = m.definition(m.defined[d]));
                if (of) {
                    entry.set = alias_set(*of, alias.option);
                    entry.option = of->option | (alias.option & rangeinf_t::aimed_passes_bit);
                }
            }
            if (!entry.set) continue;
            // An alias at another volume than its target's turns the shared lists its own way;
            // the turned lists are kept per volume and mirror bit, so sharing stays sound.
            rangeinf_t& r = resolved[k];
            const range_key_t key = unpacked(m.pending[k].key);
            r.id = key.id;
            r.volume = key.volume;
            r.offsets = entry.set;
            r.option = entry.option & ~0xFDu;
            --left;
            progress = true;
        }
    }
    return resolved;
}

std::unique_ptr<range_table_t>& table_slot()
{
    static std::unique_ptr<range_table_t> slot;
    return slot;
}

// `request`'s id and its volume search, without the valet and bonus redirections.
std::int32_t top_volume(const range_table_t& table, std::int32_t volume)
{
    return table.empty() ? 0 : std::min(volume, table.rbegin()->first.volume);
}

const rangeinf_t* find_at_or_below(const range_table_t& table, std::int32_t id, std::int32_t volume)
{
    for (std::int32_t v = top_volume(table, volume); v >= 1; --v) {
        const auto it = table.find({id, v});
        if (it != table.end()) return &it->second;
    }
    return nullptr;
}

const rangeinf_t* plain_lookup(std::int32_t id, std::int32_t volume)
{
    range_request_t plain;
    plain.id = id;
    return range_offsets(plain, volume);
}

bool on_line(const stratum::grid_offset_t& o)
{
    return o.dx == 0 || o.dz == 0 || std::abs(std::int64_t(o.dx)) == std::abs(std::int64_t(o.dz));
}

void keep_line(offset_list_t& list)
{
    std::erase_if(list, [](const stratum::grid_offset_t& o) { return !on_line(o); });
}

rangeinf_t::offsets_t& line_set(const rangeinf_t& record)
{
    auto& line = const_cast<rangeinf_t&>(record).line_offsets;
    if (!line) {
        line = std::make_shared<rangeinf_t::offsets_t>(*record.offsets);
        if (line->directions)
            for (offset_list_t& l : *line->directions)
                keep_line(l);
        for (auto& [key, lists] : line->turned)
            for (offset_list_t& l : lists)
                keep_line(l);
        line->all.clear();
        line->sorted.clear();
        keep_line(line->b);
        if (line->b.empty()) line->b.push_back(no_offset_marker);
    }
    return *line;
}

// Turns or mirrors an offset of a base list to facing d; unset coordinates stay unset.
stratum::grid_offset_t turned(stratum::grid_offset_t o, std::int32_t d, std::int32_t v, bool mirror)
{
    if (o.dx == unset_coordinate || o.dz == unset_coordinate) return {unset_coordinate, unset_coordinate};
    const std::int64_t x = o.dx, y = o.dz, e = v > 1 ? v - 1 : 0;
    std::int64_t nx = x, ny = y;
    if (mirror && (d & 1)) {
        if (d == 3 || d == 5) ny = e - y;
        if (d == 7 || d == 5) nx = e - x;
    } else {
        switch (d / 2) {
        case 1: nx = -y + e, ny = x; break;
        case 2: nx = -x + e, ny = -y + e; break;
        case 3: nx = y, ny = -x + e; break;
        default: break;
        }
    }
    return {std::int32_t(nx), std::int32_t(ny)};
}

} // namespace

range_request_t attack_range_request(const unit::unit_t& unit)
{
    range_request_t r;
    const unit::attack_skill_t& attack = unit.attack_skill();
    r.id = attack.skill ? attack.skill->range_id() : no_attack_range;
    r.bonus = unit.collect_passives(86);
    return r;
}

range_table_t build_range_table(const hvdl_node_t& root)
{
    range_table_t table;
    if (!root.is_object()) return table;
    // Gathered in lists and put in the map in key order at the end: far cheaper than a tree
    // insertion per member; a later member of a key still replaces an earlier one.
    const members_t m = gather_members(root);
    std::vector<rangeinf_t> resolved = resolve_aliases(m);
    // A resolved alias replaces the definition of its key.
    std::size_t d = 0, p = 0;
    while (d < m.defined.size() || p < m.pending.size()) {
        if (p < m.pending.size() && !resolved[p].offsets) {
            ++p;
        } else if (p == m.pending.size() || (d < m.defined.size() && m.defined[d].key < m.pending[p].key)) {
            table.emplace_hint(table.end(), unpacked(m.defined[d].key), m.definition(m.defined[d]));
            ++d;
        } else {
            if (d < m.defined.size() && m.defined[d].key == m.pending[p].key) ++d;
            table.emplace_hint(table.end(), unpacked(m.pending[p].key), std::move(resolved[p]));
            ++p;
        }
    }
    return table;
}

const range_table_t& load_range_table()
{
    std::unique_ptr<range_table_t>& slot = table_slot();
    if (slot) return *slot;
    // The table stands before the file is read: a failed load is not tried again this game.
    slot = std::make_unique<range_table_t>();
    data::set_reset_hook(data::reset_hook::range_table, unload_range_table);
    const hvdl_result_t parsed = load_data_file("btRange");
    if (parsed.ok()) *slot = build_range_table(parsed.root);
    return *slot;
}

void unload_range_table()
{
    table_slot().reset();
}

const rangeinf_t* range_offsets(const range_request_t& request, std::int32_t volume)
{
    const range_table_t& table = load_range_table();
    const rangeinf_t* record = find_at_or_below(table, request.id, volume);
    if (!record) return nullptr;
    if (record->has(rangeinf_t::valets_bit)) {
        const std::size_t n = data::game_records().avalet.ensure_decoded().size();
        if (n != 1) {
            const std::int64_t k = n == 0 ? 2 : std::int64_t(n);
            const std::int64_t id = std::int64_t(request.id) + k - 1;
            if (id <= INT32_MAX)
                if (const rangeinf_t* r = plain_lookup(std::int32_t(id), volume)) record = r;
        }
    }
    if (record->has(rangeinf_t::bonus_bit) && !request.bonus.empty()) {
        std::int64_t b = 0;
        for (const auto& [entry, count] : request.bonus)
            b += std::int64_t(entry->arg(0)) * count;
        // The highest raised id with a record at or below the volume, found per volume rather
        // than by trying every id down from a bonus that may be large.
        const std::int64_t top = std::min<std::int64_t>(std::int64_t(request.id) + b, INT32_MAX);
        std::int64_t best = 0;
        for (std::int32_t v = top_volume(table, volume); v >= 1 && b >= 1; --v) {
            auto it = table.upper_bound({std::int32_t(top), v});
            if (it == table.begin()) continue;
            --it;
            if (it->first.volume == v && it->first.id > request.id)
                best = std::max<std::int64_t>(best, std::int64_t(it->first.id) - request.id);
        }
        if (best >= 1) return plain_lookup(std::int32_t(request.id + best), volume);
    }
    return record;
}

void range_offsets_by_direction(const rangeinf_t* record, offset_list_t& out, bool line, std::int32_t direction)
{
    if (!record || !record->offsets || direction > 8) return;
    rangeinf_t::offsets_t& set = line ? line_set(*record) : *record->offsets;
    if (!set.directions) {
        const offset_list_t& l = line ? set.b : set.a;
        out.insert(out.end(), l.begin(), l.end());
        return;
    }
    if (direction < 0 || direction > 7) return;
    const offset_list_t& base = (*set.directions)[std::size_t(direction & 1)];
    if (direction < 2) {
        out.insert(out.end(), base.begin(), base.end());
        return;
    }
    offset_list_t& l = set.turned[record->turn_key()][std::size_t(direction)];
    if (l.empty())
        for (const stratum::grid_offset_t& o : base)
            l.push_back(turned(o, direction, record->volume, record->has(rangeinf_t::mirror_bit)));
    out.insert(out.end(), l.begin(), l.end());
}

void sort_offsets(offset_list_t& list)
{
    std::sort(list.begin(), list.end(), [](const stratum::grid_offset_t& a, const stratum::grid_offset_t& b) {
        return a.dz != b.dz ? a.dz < b.dz : a.dx < b.dx;
    });
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

offset_list_t sorted_range_offsets(const rangeinf_t* record, bool line, std::int32_t direction)
{
    offset_list_t out;
    range_offsets_by_direction(record, out, line, direction);
    sort_offsets(out);
    return out;
}

const offset_list_t& kept_sorted_offsets(const rangeinf_t* record, bool line, std::int32_t direction)
{
    static const offset_list_t none;
    if (!record || !record->offsets || direction > 8) return none;
    rangeinf_t::offsets_t& set = line ? line_set(*record) : *record->offsets;
    // Without direction lists every facing up to 8 gets the one list.
    if (set.directions && (direction < 0 || direction > 7)) return none;
    std::optional<offset_list_t>& kept = set.sorted[record->turn_key()][set.directions ? std::size_t(direction) : 8];
    if (!kept) kept = sorted_range_offsets(record, line, direction);
    return *kept;
}

const offset_list_t& all_direction_offsets(const rangeinf_t* record, bool line)
{
    static const offset_list_t none;
    if (!record || !record->offsets) return none;
    rangeinf_t::offsets_t& set = *record->offsets;
    offset_list_t& cache = set.directions ? set.all[{record->turn_key(), line}] : (line ? set.b : set.a);
    if (cache.empty()) {
        offset_list_t gathered;
        for (std::int32_t d = 0; d < 8; ++d)
            range_offsets_by_direction(record, gathered, line, d);
        sort_offsets(gathered);
        cache = gathered.empty() ? offset_list_t{no_offset_marker} : std::move(gathered);
    }
    if (cache.size() == 1 && cache[0] == no_offset_marker) return none;
    return cache;
}

offset_list_t range_id_offsets(std::int32_t range_id, bool line, std::int32_t direction)
{
    return kept_sorted_offsets(plain_lookup(range_id, 1), line, direction);
}

} // namespace halvex::battle::logic
