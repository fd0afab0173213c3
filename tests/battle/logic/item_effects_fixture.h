#pragma once
// The party's bag filled in the test, the player, a companion and an enemy, and runs of one
// item-effect action (curse, decurse, appraisal) with the log lines it wrote.
#include "attack_fixture.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/inventory.h"
#include "battle/data/item.h"
#include "battle/logic/executor/effect_factory.h"
#include "battle/text/bt_text.h"

#include <bit>
#include <deque>
#include <limits>
#include <string>
#include <vector>

namespace item_effects {
using namespace attacks;
namespace data = halvex::data;

constexpr std::int32_t guard_kind = 920, item_exempt_kind = 921;
constexpr std::int32_t herb = 0x21000042, scroll = 0x21000043; // scroll: known on sight
constexpr std::uint32_t worn_fixed = data::item_t::equipment | data::item_t::fixed;
constexpr std::uint32_t hidden = data::item_t::name_hidden, known = data::item_t::name_known;
constexpr float no_rate = std::numeric_limits<float>::quiet_NaN();
} // namespace item_effects

class item_effects_fixture : public attack_fixture {
protected:
    void SetUp() override
    {
        attack_fixture::SetUp();
        bag().items.clear();
        companion = valet(battle.get());
        enemy_unit = foe(units::enemy_kind);
    }
    void TearDown() override
    {
        halvex::battle::set_bt_text_source(nullptr);
        bag().items.clear();
        use_act.reset();
        attack_fixture::TearDown();
    }
    void write_tables() override
    {
        using namespace item_effects;
        attack_fixture::write_tables();
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100), kind_row(guard_kind, 1, 100),
                     kind_row(item_exempt_kind, 1, 100).u8(0x46, 0x02), kind_row(valet_kind, 0, 40),
                     kind_row(weapon, 7, 0), kind_row(armour, 8, 0), kind_row(ring, 9, 0), kind_row(herb, 6, 0),
                     kind_row(scroll, 6, 0).u8(68, 0x01)});
        write_table("btPassive", 48, {passive(guard_kind, 107)});
        for (int id : {105, 107})
            texts.set(2, id, {"L" + std::to_string(id) + " <unit>"});
        for (int id : {106, 131, 189})
            texts.set(2, id, {"L" + std::to_string(id) + " <item>"});
        for (int id : {188, 190, 191})
            texts.set(2, id, {"L" + std::to_string(id)});
        texts.set(1, player_kind, {"Mina"});
        texts.set(1, enemy_kind, {"Foe"});
        texts.set(1, weapon, {"Sword"});
        texts.set(1, armour, {"Mail"});
        texts.set(1, ring, {"Ring"});
        texts.set(1, herb, {"Herb"});
        halvex::battle::set_bt_text_source(&texts);
    }

    static halvex::data::inventory_t& bag() { return halvex::data::game_records().items.edit(); }
    // Of every carried item in bag order, the flag bits under `mask` shifted down to bit 0.
    static std::vector<std::uint32_t> carried_bits(std::uint32_t mask)
    {
        std::vector<std::uint32_t> out;
        for (const halvex::data::item_t& i : items())
            out.push_back((i.flags & mask) >> std::countr_zero(mask));
        return out;
    }
    static const std::vector<halvex::data::item_t>& items()
    {
        return halvex::data::game_records().items.ensure_decoded().items;
    }
    halvex::data::item_t worn(std::int32_t id, std::int32_t owner, bool fixed = false)
    {
        halvex::data::item_t item;
        item.id = id;
        item.info = kind(id);
        item.flags = halvex::data::item_t::equipment | (fixed ? halvex::data::item_t::fixed : 0u) | item_effects::known;
        item.count = owner;
        return item;
    }
    halvex::data::item_t plain(std::int32_t id, std::uint32_t flags, bool with_info = true)
    {
        halvex::data::item_t item;
        item.id = id;
        item.info = with_info ? kind(id) : nullptr;
        item.flags = flags;
        item.count = 1;
        return item;
    }

    // A row of `kind` with param(0) and the rate, everything else as the factory's defaults.
    halvex::info::skillinf_t& row(std::int32_t kind, std::int32_t param0, float rate)
    {
        halvex::info::skillinf_t& r = rows.emplace_back();
        attacks::logic::make_default_effect_record(r, kind);
        r.set(0, 0x22000400 + kind);
        r.set(32, param0);
        r.set(52, rate);
        return r;
    }
    // The action of `r` used by `user`, through the factory as the executor makes it.
    template <class Action> Action& action(const halvex::info::skillinf_t& r, const std::shared_ptr<units::unit_t>& by)
    {
        act_for(*by, r);
        auto made = attacks::logic::make_logic_effect(use_act.get(), &record(by), &use_set, &use, &r, nullptr);
        auto* typed = dynamic_cast<Action*>(made.get());
        actions.push_back(std::shared_ptr<attacks::logic::action_t>(std::move(made)));
        return *typed;
    }
    // One target's turn of `a`: its subject with the hit state the executor gives it.
    template <class Action> bool apply(Action& a, const std::shared_ptr<units::unit_t>& on, std::int32_t hit_state = 2)
    {
        attacks::logic::fighter_t& target = record(on);
        attacks::act::subject_t& s = attacks::logic::subject_of(*use_act, *on);
        s.hit_state = hit_state;
        last_subject = &s;
        return a.apply(s, target);
    }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        if (!use_act) return out;
        for (const auto& so : use_act->suborders)
            if (const auto* log = dynamic_cast<const attacks::act::show_log_t<0>*>(so.get()))
                out.push_back(log->text.str());
        return out;
    }
    static std::uint32_t& seed(int at) { return halvex::data::dungeon_run_record()->ensure_decoded().seed[at]; }
    static bool run_record_stale() { return !halvex::data::dungeon_run_record()->stored_valid(); }
    static void save_run_record() { halvex::data::dungeon_run_record()->ensure_encoded(); }

    halvex::battle::bt_text_table_t texts;
    std::deque<halvex::info::skillinf_t> rows;
    attacks::logic::use_set_t use_set;
    attacks::logic::use_t use{nullptr};
    std::shared_ptr<units::unit_t> companion, enemy_unit;
    attacks::act::subject_t* last_subject = nullptr;
};
