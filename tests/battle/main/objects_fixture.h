#pragma once
// A 20 × 20 battle with floor-object kinds of each listing rule, two item kinds and the log
// texts of the announcements: the callbacks, the floor clearing and the message list run over
// objects the test lays cell by cell.
#include "battle/data/item.h"
#include "battle/logic/logic_battle_fixture.h"
#include "battle/text/bt_text.h"

#include <memory>

namespace objects {
using namespace units;
constexpr std::int32_t trap_kind = 0x01000010, stop_kind = 0x01000011, vanishing_kind = 0x01000012,
                       cover_kind = 0x01000013, plain_kind = 0x01000014, marked_stop_kind = 0x01000015,
                       marked_trap_kind = 0x01000016, herb = 0x21000031, charm = 0x21000032, marked_herb = 0x21000033;
constexpr std::uint8_t ignore_bit = 0x08;
// A carried or floor item of the kind, its name known.
inline halvex::data::item_t known_item(std::int32_t id, std::int32_t count = 1)
{
    halvex::data::item_t i;
    i.id = id;
    i.info = info_table_find(id);
    i.flags = halvex::data::item_t::name_known;
    i.count = count;
    return i;
}
} // namespace objects

class objects_fixture : public logic_battle_fixture {
protected:
    void SetUp() override
    {
        using namespace objects;
        logic_battle_fixture::SetUp();
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100), kind_row(valet_kind, 0, 40),
                     kind_row(trap_kind, 3, 1), kind_row(stop_kind, 5, 1), kind_row(vanishing_kind, 4, 1),
                     kind_row(cover_kind, 3, 1), kind_row(plain_kind, 2, 1),
                     kind_row(marked_stop_kind, 5, 1).u8(71, ignore_bit),
                     kind_row(marked_trap_kind, 3, 1).u8(71, ignore_bit), kind_row(herb, 6, 0), kind_row(charm, 7, 0),
                     kind_row(marked_herb, 6, 0).u8(71, ignore_bit)});
        make_battle();
        texts.set(1, herb, {"Herb"});
        texts.set(1, charm, {"Charm"});
        texts.set(1, marked_herb, {"Odd herb"});
        halvex::battle::set_bt_text_source(&texts);
    }
    void TearDown() override
    {
        halvex::battle::set_bt_text_source(nullptr);
        logic_battle_fixture::TearDown();
    }
    static halvex::data::item_t item(std::int32_t id, std::int32_t count = 1) { return objects::known_item(id, count); }
    std::shared_ptr<units::lower_t> lay(std::int32_t kind_id, units::cell_t cell)
    {
        return add(units::make_lower(units::lower_spawn_args_t(battle.get(), counter, kind(kind_id), cell)));
    }
    std::shared_ptr<units::ltrap_t> lay_trap(std::int32_t kind_id, units::cell_t cell, bool concealed)
    {
        units::ltrap_spawn_args_t args(battle.get(), counter, kind(kind_id), cell);
        args.ext = concealed;
        auto trap = units::make_ltrap(args);
        add(trap);
        return trap;
    }
    std::shared_ptr<units::litem_t> drop(const halvex::data::item_t& i, units::cell_t cell)
    {
        auto object = units::make_litem(units::litem_spawn_args_t(battle.get(), counter, i, cell));
        add(object);
        return object;
    }
    template <class T> std::shared_ptr<T> add(std::shared_ptr<T> object)
    {
        battle->lowers.add(object);
        return object;
    }

    halvex::battle::bt_text_table_t texts;
};
