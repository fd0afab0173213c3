#pragma once
// The walking floors with the unit kinds the deciders tell apart, and a stand-in for the
// candidate evaluation that notes each call and answers what the test asks.
#include "battle/ai/decide.h"
#include "battle/ai/enemy_decider.h"
#include "battle/logic/judging/warpable.h"
#include "battle/system/system.h"
#include "movement_fixture.h"

#include <optional>

namespace deciding {
using namespace units;
constexpr std::int32_t blind_kind = 520, mover_kind = 521, cautious_kind = 522, short_circling_kind = 523,
                       thief_kind = 524;
// A condition that gives passive 28: the unit keeps its skip counter.
constexpr std::int32_t keeps_counter = 0x24000060;
// The player's attack reaches with the plain attack's range id.
constexpr std::int32_t plain_strike = 0x22000610, plain_range = 0x22000001;
} // namespace deciding

class decide_fixture : public movement_fixture {
protected:
    // Notes each evaluation the deciders ask for and answers the test's result.
    class recorder_t final : public halvex::battle::logic::candidate_evaluation_t {
    public:
        explicit recorder_t(decide_fixture& fixture) : fixture_(fixture) {}
        std::int32_t evaluate(halvex::battle::act::order_list_t&, std::shared_ptr<halvex::battle::act::action_t>&,
                              units::unit_t& u, units::unit_t&, std::int32_t, halvex::battle::logic::warpable_t&,
                              bool blind, std::int32_t minimum) override
        {
            const auto treatment = halvex::battle::logic::current_treatment();
            fixture_.evaluations.push_back(
                {u.area(), halvex::battle::battle_event_serial, blind, minimum, treatment->treatment, treatment->path});
            return fixture_.evaluation_result;
        }

    private:
        decide_fixture& fixture_;
    };

    // What the evaluation saw when it was called.
    struct evaluation_t {
        units::rect_t area;
        std::uint64_t serial;
        bool blind;
        std::int32_t minimum;
        std::int32_t treatment;
        std::deque<halvex::stratum::grid_no> path;
    };

    void SetUp() override
    {
        using namespace deciding;
        namespace logic = halvex::battle::logic;
        movement_fixture::SetUp();
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100), kind_row(valet_kind, 0, 40),
                     kind_row(blind_kind, 1, 100), kind_row(mover_kind, 1, 100),
                     kind_row(cautious_kind, 1, 100)
                         .u8(halvex::info::unitinf_t::decision_flags_at, halvex::info::unitinf_t::cautious_bit),
                     kind_row(short_circling_kind, 1, 100)
                         .u8(halvex::info::unitinf_t::decision_flags_at, halvex::info::unitinf_t::short_circling_bit),
                     kind_row(thief_kind, 1, 100)});
        write_table(
            "btPassive", 48,
            {passive(blind_kind, 29), passive(mover_kind, 52), passive(thief_kind, 52, 1), passive(keeps_counter, 28)});
        write_table("btCondition", 54, {record_builder(54).i32(0, keeps_counter)});
        write_table("btSkill", 88,
                    {record_builder(88).i32(0, moves::strike).i32(12, moves::strike_range).u8(84, 0x20),
                     record_builder(88).i32(0, plain_strike).i32(12, plain_range).u8(84, 0x20)});
        write_table("btMaster", 128,
                    {record_builder(128).i32(0, player_kind).i32(8, plain_strike).i16(12, 1).i16(14, 99),
                     master(enemy_kind), master(valet_kind), master(cautious_kind)});
        write_burst_range({moves::strike_range, plain_range});
        logic::unload_range_table();
        logic::set_candidate_evaluation(&recorder);
    }
    void TearDown() override
    {
        halvex::battle::logic::set_candidate_evaluation(nullptr);
        movement_fixture::TearDown();
    }
    std::int32_t decide(units::unit_t& u, std::int32_t step_kind = 2, bool allow_skill = true, bool allow_move = true,
                        std::int32_t pass = 0)
    {
        return halvex::battle::logic::decide_unit_action(
            orders, player_action, u, *the_player,
            {.pass = pass, .step_kind = step_kind, .allow_skill = allow_skill, .allow_move = allow_move});
    }
    std::shared_ptr<units::unit_t> hero_at(units::cell_t cell)
    {
        the_player = player_at(cell);
        return the_player;
    }
    // Gives the unit the generators of `from`: the same seed.
    void same_generators(units::unit_t& to, units::unit_t& from)
    {
        auto &a = ai(to), &b = ai(from);
        a.random_a = b.random_a;
        a.random_b = b.random_b;
        a.random_c = b.random_c;
        a.random_d = b.random_d;
    }
    static bool same_generator(const xorshift64_t& a, const xorshift64_t& b)
    {
        return a.words[0] == b.words[0] && a.words[1] == b.words[1];
    }

    std::shared_ptr<units::unit_t> the_player;
    std::shared_ptr<halvex::battle::act::action_t> player_action;
    std::vector<evaluation_t> evaluations;
    std::int32_t evaluation_result = 0;
    recorder_t recorder{*this};
};
