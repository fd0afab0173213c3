#pragma once
// A battle of a 20 × 20 floor with unit kinds for condition changes: the two player
// characters (10 and 20), enemies of grades 1 to 3, the form kinds 0x122 to 0x125, and battle
// texts whose lines name their id ("L40 <unit>").
#include "battle/act/action.h"
#include "battle/act/orders.h"
#include "battle/logic/conditions/condition_change.h"
#include "battle/text/bt_text.h"
#include "logic_battle_fixture.h"

#include <string>
#include <vector>

namespace conditions {
using namespace units;
namespace logic = halvex::battle::logic;
namespace act = halvex::battle::act;

constexpr std::int32_t partner_kind = 20, grade2_kind = 520, grade3_kind = 530;
constexpr std::int32_t form_plain = 0x122, form_1 = 0x123, form_2 = 0x124, form_3 = 0x125;
constexpr std::int32_t poison = 0x24000001, sleeping = 0x24000004, view = 0x24000006, hug = 0x24000007,
                       counted = 0x24000015, form = 0x24000011, charm = 0x24000012, disguise_cond = 0x24000019,
                       withdraw = 0x24000028, growth = 0x2400002D, partner = 0x24000032;
constexpr std::int32_t form_marks = 0x24800001, charm_marks = 0x24800002;

inline std::string text(const act::text_t& t)
{
    return t.empty() ? std::string() : std::string(t.c_str());
}

// The orders of the list that are a T, in list order.
template <class T> std::vector<T*> of_type(const act::order_list_t& list)
{
    std::vector<T*> out;
    for (const auto& o : list)
        if (auto* t = dynamic_cast<T*>(o.get())) out.push_back(t);
    return out;
}
// The text of every log line of the list.
inline std::vector<std::string> lines(const act::order_list_t& list)
{
    std::vector<std::string> out;
    for (auto* l : of_type<act::log_t>(list))
        out.push_back(text(l->text));
    return out;
}

// Every sink call as one readable line, in call order.
struct recording_sink_t {
    std::vector<std::string> calls;
    bool withdraw_answer = false;

    logic::unit_change_sink_t sink()
    {
        logic::unit_change_sink_t s;
        s.on_log = [this](const act::text_t& line, logic::CL_TIMING timing, bool flag) {
            calls.push_back("log " + text(line) + " t" + std::to_string(timing) + (flag ? " flag" : ""));
        };
        s.on_footer = [this](std::int32_t kind_id, float scale, bool ally, bool held, std::int32_t marker,
                             const act::footer_value_t& footer) {
            calls.push_back("footer " + std::to_string(kind_id) + " x" + std::to_string(scale) + (ally ? " ally" : "") +
                            (held ? " held" : "") + " m" + std::to_string(marker) + " " + text(footer.name));
        };
        s.on_view = [this](bool held) { calls.push_back(held ? "view on" : "view off"); };
        s.on_hug = [this](halvex::battle::unit::unit_t& p, bool ended) {
            calls.push_back("hug " + std::to_string(p.id) + (ended ? " ended" : " began"));
        };
        s.on_aura = [this](bool state) { calls.push_back(state ? "aura on" : "aura off"); };
        s.on_withdraw = [this] {
            calls.push_back("withdraw");
            return withdraw_answer;
        };
        s.on_bogey = [this](std::shared_ptr<halvex::battle::unit::bogey_unit_t> added, std::shared_ptr<void> shown,
                            std::shared_ptr<halvex::battle::unit::bogey_unit_t> old) {
            calls.push_back(std::string("bogey") + (added ? " new" : "") + (shown ? " shown" : "") +
                            (old ? " old" : ""));
        };
        s.on_level = [this](std::int32_t result, const act::text_t& line) {
            calls.push_back("level " + std::to_string(result) + " " + text(line));
        };
        s.on_spare = [](bool) {};
        return s;
    }
};
} // namespace conditions

class condition_fixture : public logic_battle_fixture {
protected:
    void SetUp() override
    {
        using namespace conditions;
        logic_battle_fixture::SetUp();
        write_base_config({{110, 1.5}, {111, 0.75}});
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1).i32(4, 11), kind_row(partner_kind, 0, 30, 1),
                     kind_row(form_plain, 1, 400).i32(8, 0x1122), kind_row(form_1, 1, 400).i32(8, 0x1123),
                     kind_row(form_2, 1, 400).i32(8, 0x1124), kind_row(form_3, 1, 400).i32(8, 0x21FFFFFF),
                     kind_row(enemy_kind, 1, 100), kind_row(grade2_kind, 1, 100).i32(16, 2),
                     kind_row(grade3_kind, 1, 100).i32(16, 3), kind_row(valet_kind, 0, 40)});
        texts.set(1, enemy_kind, {"Imp"});
        texts.set(1, partner_kind, {"Twin"});
        texts.set(1, form_1, {"Shade"});
        for (int id : {36, 40, 49, 55, 63, 87, 89, 92, 200, 201, 326})
            texts.set(2, id, {"L" + std::to_string(id) + " <unit><trap>"});
        texts.set(2, 302, {"!"});
        halvex::battle::set_bt_text_source(&texts);
        more_tables();
        make_battle();
    }
    // Tables a suite adds or replaces before the battle loads them.
    virtual void more_tables() {}
    void TearDown() override
    {
        halvex::battle::set_bt_text_source(nullptr);
        logic_battle_fixture::TearDown();
    }
    std::shared_ptr<units::enemy_unit_t> foe_of(std::int32_t kind_id, std::int32_t flags = units::enemy_flag)
    {
        auto u = enemy(kind_id, 1, flags, battle.get());
        place(u, {3, 3});
        return u;
    }
    std::shared_ptr<units::player_unit_t> player_here()
    {
        auto p = std::static_pointer_cast<units::player_unit_t>(hero());
        battle->player_cache = p;
        return p;
    }

    halvex::battle::bt_text_table_t texts;
};
