#include "battle/logic/range_table.h"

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
    for (std::size_t i = 0; i + 1 < node.size(); i += 2)
        out.push_back({coordinate(node[i]), coordinate(node[i + 1])});
    return out;
}

rangeinf_t definition(range_key_t key, const hvdl_node_t& array)
{
    rangeinf_t r;
    r.id = key.id;
    r.volume = key.volume;
    r.offsets = std::make_shared<rangeinf_t::offsets_t>();
    if (array.size() >= 1) r.option = hvdl_node_to_uint_or(array[0], 0);
    if (array.size() == 2) {
        r.offsets->a = offset_list(array[1]);
        r.offsets->b = r.offsets->a;
    } else if (array.size() >= 3) {
        r.offsets->directions = std::array<offset_list_t, 2>{offset_list(array[1]), offset_list(array[2])};
    }
    return r;
}

struct alias_t {
    range_key_t target;
    std::uint32_t option = 0;
};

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

void resolve_aliases(range_table_t& table, std::map<range_key_t, alias_t>& pending)
{
    struct cached_t {
        std::shared_ptr<rangeinf_t::offsets_t> set;
        std::uint32_t option = 0;
    };
    // Keyed by the target and the alias option's low byte.
    std::map<std::pair<range_key_t, std::uint32_t>, cached_t> cache;
    for (bool resolved = true; resolved && !pending.empty();) {
        resolved = false;
        for (auto it = pending.begin(); it != pending.end();) {
            const alias_t& alias = it->second;
            cached_t& entry = cache[{alias.target, alias.option & 0xFF}];
            if (!entry.set) {
                const auto target = table.find(alias.target);
                if (target != table.end()) {
                    entry.set = alias_set(target->second, alias.option);
                    entry.option = target->second.option | (alias.option & rangeinf_t::aimed_passes_bit);
                }
            }
            if (!entry.set) {
                ++it;
                continue;
            }
            rangeinf_t r;
            r.id = it->first.id;
            r.volume = it->first.volume;
            r.offsets = entry.set;
            r.option = entry.option & ~0xFDu;
            // An alias at another volume than its target's turns the shared lists its own way;
            // the turned lists are kept per volume and mirror bit, so sharing stays sound.
            table[it->first] = std::move(r);
            it = pending.erase(it);
            resolved = true;
        }
    }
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
    std::map<range_key_t, alias_t> pending;
    for (std::size_t i = 0; i < root.size(); ++i) {
        const hvdl_node_t inner = root[i];
        if (!inner.is_object()) continue;
        const std::int32_t id = key_number(root.key(i).view());
        for (std::size_t j = 0; j < inner.size(); ++j) {
            const range_key_t key{id, key_number(inner.key(j).view())};
            const hvdl_node_t value = inner[j];
            if (value.is_array()) {
                table[key] = definition(key, value);
            } else if (value.is_object()) {
                pending[key] = {{hvdl_node_to_int_or(value["id"], 0), hvdl_node_to_int_or(value["volume"], 1)},
                                hvdl_node_to_uint_or(value["option"], 0)};
            }
        }
    }
    resolve_aliases(table, pending);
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

offset_list_t all_direction_offsets(const rangeinf_t* record, bool line)
{
    if (!record || !record->offsets) return {};
    rangeinf_t::offsets_t& set = *record->offsets;
    offset_list_t& cache = set.directions ? set.all[{record->turn_key(), line}] : (line ? set.b : set.a);
    if (cache.empty()) {
        offset_list_t gathered;
        for (std::int32_t d = 0; d < 8; ++d)
            range_offsets_by_direction(record, gathered, line, d);
        sort_offsets(gathered);
        cache = gathered.empty() ? offset_list_t{no_offset_marker} : std::move(gathered);
    }
    if (cache.size() == 1 && cache[0] == no_offset_marker) return {};
    return cache;
}

offset_list_t range_id_offsets(std::int32_t range_id, bool line, std::int32_t direction)
{
    return sorted_range_offsets(plain_lookup(range_id, 1), line, direction);
}

} // namespace halvex::battle::logic
