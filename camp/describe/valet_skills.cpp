#include "camp/describe/valet_skills.h"

#include "battle/data/levels.h"
#include "battle/data/records.h"
#include "battle/data/youkon.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/text/bt_text.h"
#include "battle/unit/unit.h"

#include <algorithm>
#include <cstring>

namespace halvex::camp {

namespace {

template <class T> T read_at(const std::uint8_t* bytes, std::size_t offset)
{
    T v{};
    if (bytes) std::memcpy(&v, bytes + offset, sizeof v);
    return v;
}

bool stands_for_innates(std::int32_t skill)
{
    const info::skillinf_t* record = find_skillinf_by_key(skill);
    return record && (record->flag(info::skillinf_t::stands_for_innates_bit));
}

void sorted_unique(std::vector<std::string>& texts)
{
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
}

// The innate passives of the valet for the entry named `name`: the targets of kind 2, the
// words of kinds 19 and 21, and the names the other kinds' skills give, each once. What a
// passive names (its skill, unless it stands on its own) joins `seen`.
std::string innate_list(std::int32_t unit_id, const std::vector<info::master_skill_entry_t>& masters,
                        std::string_view name, std::set<std::int32_t>& seen)
{
    std::vector<std::int32_t> ids;
    std::vector<std::string> texts, trimmed;
    const auto [first, last] = battle::unit::passive_records_of(unit_id);
    for (const info::passiveinf_t* p = first; p && p != last; ++p) {
        const auto mark = [&] {
            seen.insert((p->flags() & info::passiveinf_t::gate_inverted_bit) ? 0 : p->gate_skill());
        };
        const bool hidden = passive_hidden_by_masters(masters, *p);
        switch (p->kind()) {
        case 2:
            if (!hidden && p->target() != 0) ids.push_back(p->target());
            mark();
            break;
        case 19:
        case 21:
            if (!hidden)
                texts.push_back(
                    battle::bt_text_get(0, p->kind() == 19 ? valet_skill_text::kind_19 : valet_skill_text::kind_21)
                        .str());
            mark();
            break;
        default: {
            const std::int32_t source = p->gate_skill();
            if (source == 0 || hidden || seen.count(source)) break;
            std::string text = battle::bt_text_get_sub(1, source, 3).str();
            if (text.empty()) break;
            if (!name.empty() && name.front() == '@')
                trimmed.push_back(text.substr(1));
            else
                texts.push_back(std::move(text));
            mark();
            break;
        }
        }
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    sorted_unique(texts);
    sorted_unique(trimmed);
    std::vector<std::string> pieces;
    for (const std::int32_t id : ids)
        pieces.push_back(battle::bt_text_get(1, id).str());
    pieces.insert(pieces.end(), texts.begin(), texts.end());
    pieces.insert(pieces.end(), trimmed.begin(), trimmed.end());
    if (pieces.empty()) return {};
    const std::string separator = battle::bt_text_get_sub(0, valet_skill_text::separator, 1).str();
    std::string joined;
    for (std::size_t k = 0; k < pieces.size(); ++k)
        joined += (k ? separator : std::string()) + pieces[k];
    return joined;
}

} // namespace

std::int32_t master_entry_view_t::skill_id() const
{
    return read_at<std::int32_t>(bytes, 0);
}

std::int16_t master_entry_view_t::level_from() const
{
    return read_at<std::int16_t>(bytes, 4);
}

std::int16_t master_entry_view_t::level_to() const
{
    return read_at<std::int16_t>(bytes, 6);
}

std::set<std::int32_t> master_ids_at(const data::valet_record_t& record, std::int32_t level, std::int32_t rank)
{
    std::set<std::int32_t> ids;
    for (const info::master_skill_entry_t& e : info::masterinf_records_for_level(record.unit_id, level, rank)) {
        const std::int32_t id = master_entry_view_t{e.entry}.skill_id();
        if (find_skillinf_by_key(id)) ids.insert(id);
    }
    return ids;
}

bool passive_hidden_by_masters(const std::vector<info::master_skill_entry_t>& masters,
                               const info::passiveinf_t& passive)
{
    const std::int32_t source = passive.gate_skill();
    if (source == 0) return false;
    const bool independent = passive.flags() & info::passiveinf_t::gate_inverted_bit;
    for (const info::master_skill_entry_t& e : masters) {
        const master_entry_view_t entry{e.entry};
        if (entry.skill_id() != source) continue;
        if (independent) return true;
        if (!entry.is_rank_entry() && entry.level_from() <= 1) return false;
    }
    return !independent;
}

std::vector<valet_skill_entry> valet_skill_list(const data::valet_record_t& record, std::int32_t level,
                                                std::int32_t rank, std::string_view tag)
{
    const std::int32_t valet = record.unit_id;
    const std::int32_t limit = data::valet_youriki_rank_limit(valet), current_rank = data::valet_youriki_rank(valet);
    const std::set<std::int32_t> current = master_ids_at(record, record.level.level, current_rank);
    const std::set<std::int32_t> shown = master_ids_at(record, level, rank);
    std::set<std::int32_t> seen;
    const std::vector<info::master_skill_entry_t> masters =
        info::masterinf_records_for_level(valet, data::valet_level_cap(), limit);
    std::vector<valet_skill_entry> list;
    for (const info::master_skill_entry_t& e : masters) {
        const master_entry_view_t entry{e.entry};
        const std::int32_t id = entry.skill_id();
        if (!find_skillinf_by_key(id)) continue;
        const bool low_rank_entry = entry.is_rank_entry() && entry.level_to() < 10;
        if (seen.count(id) && !low_rank_entry) continue;
        if (!shown.count(id)) {
            list.push_back({false, entry, battle::bt_text_get(0, valet_skill_text::locked).str()});
            continue;
        }
        std::string text = battle::bt_text_get(1, id).str();
        if (stands_for_innates(id)) {
            const std::string innates = innate_list(valet, masters, text, seen);
            if (!innates.empty()) text += "(" + innates + ")";
        }
        if (!current.count(id)) text = std::string(tag) + text;
        list.push_back({true, entry, std::move(text)});
    }
    return list;
}

} // namespace halvex::camp
