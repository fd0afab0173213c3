#pragma once
// The hall of the walking tests with the unit kinds the aiming of a candidate skill tells
// apart: three families, a kind whose passives strike units out of one skill's aim, a kind
// that completely resists conditions, and the skills that chain to others.
#include "battle/ai/target_pickers.h"
#include "battle/info/records.h"
#include "battle/logic/targeting/range_table.h"
#include "battle/logic/walk_fixture.h"

#include <memory>
#include <optional>
#include <vector>

namespace pickers {
using namespace units;
using halvex::battle::logic::unit_ptr;
// Kinds 301, 105 and 107 are one family; 210 is another.
constexpr std::int32_t kind_301 = 301, kind_105 = 105, kind_107 = 107, kind_210 = 210;
constexpr std::int32_t picky_kind = 302; // passives 121 and 116 on `strike`
constexpr std::int32_t resisting_kind = 117;
constexpr std::int32_t strike = 0x22000601, second = 0x22000602, missing = 0x22000699;
// Kind-50 rows naming: the skill itself, a main skill, a main and an alternative, a missing
// main and an alternative; and a skill with no such row.
constexpr std::int32_t chains_self = 0x22000610, chains_main = 0x22000611, chains_both = 0x22000612,
                       chains_alternative = 0x22000613, chains_nothing = 0x22000614;
constexpr std::int32_t marked = walks::disguise; // a condition the passive-116 record asks for

inline record_builder skill_row(std::int32_t id, std::int32_t kind, std::int32_t p0 = 0, std::int32_t p1 = 0)
{
    return record_builder(88).i32(0, id).i32(28, kind).i32(32, p0).i32(36, p1);
}
} // namespace pickers

class picker_fixture : public walk_fixture {
protected:
    void SetUp() override
    {
        using namespace pickers;
        walk_fixture::SetUp();
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(kind_105, 1, 100), kind_row(kind_107, 1, 100),
                     kind_row(resisting_kind, 1, 100), kind_row(kind_210, 1, 100), kind_row(kind_301, 1, 100),
                     kind_row(picky_kind, 1, 100), kind_row(enemy_kind, 1, 100),
                     kind_row(walks::any_side_kind, 1, 100).u8(70, 0x02), kind_row(valet_kind, 0, 40)});
        write_table("btPassive", 48,
                    {passive(picky_kind, 116, marked).i32(20, strike).i32(24, 1),
                     passive(picky_kind, 121, strike).i32(20, kind_105), passive(marked, 999)});
        write_table("btCondition", 54, {record_builder(54).i32(0, marked)});
        write_table("btSkill", 88,
                    {skill_row(strike, 2), skill_row(second, 2), skill_row(chains_self, 50, chains_self),
                     skill_row(chains_main, 50, strike), skill_row(chains_both, 50, strike, second),
                     skill_row(chains_alternative, 50, missing, second), skill_row(chains_nothing, 2)});
        draw_floor(walks::hall);
    }
    void TearDown() override
    {
        halvex::battle::logic::unload_range_table();
        walk_fixture::TearDown();
    }

    // An enemy-side unit of the kind (befriended with `befriended`).
    pickers::unit_ptr npc(std::int32_t kind_id, units::cell_t cell, bool befriended = false)
    {
        auto u = place(enemy(kind_id, 1, befriended ? 0x0300 : 0x0100, battle.get()), cell);
        return u;
    }
    pickers::unit_ptr party_valet(units::cell_t cell)
    {
        auto v = valet_at(cell);
        v->set_hp(40.0, false, 40.0);
        battle->party().add_to_chain(v);
        return v;
    }
    // The candidate of `skill` for `actor`; the record lives as long as the fixture.
    halvex::battle::logic::aim_candidate_t& candidate(const pickers::unit_ptr& actor,
                                                      const halvex::info::skillinf_t& skill)
    {
        candidate_.reset();
        candidate_.emplace(
            halvex::battle::logic::aim_candidate_t{*actor, skill, {}, false, false, false, false, nullptr});
        return *candidate_;
    }
    static halvex::info::skillinf_t skill(std::int32_t id = pickers::strike)
    {
        halvex::info::skillinf_t s{};
        s.set<std::int32_t>(0, id);
        s.set<std::int32_t>(28, 2);
        return s;
    }

    std::optional<halvex::battle::logic::aim_candidate_t> candidate_;
};
