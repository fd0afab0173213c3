#pragma once
// The sample item kinds of the tests, with the sample battle texts installed.
#include "battle/data/item.h"
#include "battle/info/tables.h"
#include "battle/text/bt_text.h"
#include "info_fixture.h"
#include "menu/widget/image_table.h"

namespace sample {
constexpr std::int32_t player = 10, valet = 20;
constexpr std::int32_t potion = 0x21000001, charm = 0x21000002, sword = 0x21000003, armour = 0x21000004,
                       ring = 0x21000005, storage_key = 0x21000006, cursed_sword = 0x21000007,
                       strange_sword = 0x21000008, strange_weapon = 0x210000FF;
} // namespace sample

class item_fixture : public info_fixture {
protected:
    void SetUp() override
    {
        info_fixture::SetUp();
        using namespace sample;
        const auto kind = [](std::int32_t id, std::int32_t type, std::int32_t value, std::uint8_t flags68) {
            record_builder r(76);
            r.i32(0, id).i32(12, type).i32(20, value).u8(68, flags68);
            return r;
        };
        write_table("btUnit", 76,
                    {record_builder(76).i32(0, player).i32(20, 1), record_builder(76).i32(0, valet).i32(20, 2),
                     kind(potion, 6, 20, 1).i32(24, 5).i32(28, 3), kind(charm, 10, 30, 1 | 0x40).i32(24, 1),
                     kind(sword, 7, 50, 1).i32(24, 1), kind(armour, 8, 40, 1 | 0x08), kind(ring, 9, 60, 1),
                     kind(storage_key, 11, 0, 1).i32(24, 1).i32(32, 7), kind(cursed_sword, 7, 50, 1 | 0x04).i32(24, 1),
                     kind(strange_sword, 7, 50, 0).i32(24, 1).i32(8, strange_weapon)});
        texts_ = halvex::battle::bt_text_table_t::sample();
        halvex::battle::set_bt_text_source(&texts_);
    }
    void TearDown() override
    {
        halvex::battle::set_bt_text_source(nullptr);
        halvex::unload_picture_tables();
        info_fixture::TearDown();
    }
    // An item kind: type, weapon class mask 1 and the flag bytes 68 and 69.
    static record_builder item_kind(std::int32_t id, std::int32_t type, std::uint8_t f68, std::uint8_t f69 = 0)
    {
        return record_builder(76).i32(0, id).i32(12, type).i32(24, 1).u8(68, f68).u8(69, f69);
    }
    static halvex::data::item_t make(std::int32_t id, int naming = 0)
    {
        return halvex::data::item_t::make(info_table_find(id), naming);
    }

    halvex::battle::bt_text_table_t texts_;
};
