#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/levels.h"
#include "battle/data/passives.h"
#include "battle/data/passives_stats.h"
#include "battle/data/youkon.h"
#include "battle/item_fixture.h"

using namespace halvex::data;
using namespace sample;

namespace {
constexpr std::int32_t shared_sword = 0x21000010; // its flagged passives reach other members
constexpr std::int32_t party_sword = 0x21000011;  // shares its kind-61 passives with the party
constexpr std::int32_t member_a = 10, member_b = 20;
constexpr std::int32_t valet_kind = 0x20000100;
constexpr std::int32_t skill = 77;

record_builder passive_record(std::int32_t id, std::int32_t kind, std::int32_t target = 0, float add = 0.0f,
                              float rate = 0.0f)
{
    return record_builder(48).i32(0, id).i32(12, kind).i32(16, target).f32(32, add).f32(36, rate);
}
} // namespace

class PassivesTest : public item_fixture {
protected:
    void SetUp() override
    {
        item_fixture::SetUp();
        write_table("btUnit", 76,
                    {record_builder(76).i32(0, member_a), record_builder(76).i32(0, member_b),
                     record_builder(76).i32(0, valet_kind).f32(44, 100.0f), item_kind(charm, 10, 0x41),
                     item_kind(sword, 7, 1).f32(44, 5.0f), item_kind(armour, 8, 0x09).f32(44, 3.0f),
                     item_kind(ring, 9, 1), item_kind(shared_sword, 7, 0x21), item_kind(party_sword, 7, 1, 0x04)});
        write_table("btPassive", 48,
                    {passive_record(member_a, 1, 0, 1.0f),
                     passive_record(member_b, 1, 0, 2.0f),
                     passive_record(charm, 1, 0, 3.0f),
                     passive_record(sword, 66, 0, 2.0f, 7.0f),
                     passive_record(sword, 3, 0x24000001),
                     passive_record(sword, 60, sword, 10.0f, 0.5f).i32(20, 0).i32(24, -ring),
                     passive_record(armour, 66, 0, 7.0f, 4.0f),
                     passive_record(shared_sword, 2, 0x24000002),
                     passive_record(shared_sword, 3, 0x24000003).u32(44, 2),
                     passive_record(party_sword, 61, 0, 5.0f),
                     passive_record(party_sword, 3, 0x24000004),
                     passive_record(valet_kind, 1, 0, 10.0f),
                     passive_record(valet_kind, 1, 0, 20.0f).i32(8, skill),
                     passive_record(valet_kind, 1, 0, 40.0f).i32(8, skill).u8(44, 4),
                     passive_record(0x24000003 | 0x800000, 3, 0x24000003),
                     passive_record(0x24000014, 3, 0x24000014),
                     passive_record(0x24010003, 2, 1),
                     passive_record(0x2C010101, 1, 0, 1.0f),
                     passive_record(0x2C010102, 1, 0, 2.0f),
                     passive_record(0x2C000001, 145, 1).i16(20, 1).i16(22, 10),
                     passive_record(0x2C000001, 145, 0).i16(22, 10),
                     passive_record(0x2C000001, 145, 2).i16(20, 10).i16(22, 20)});
    }
    static item_t piece(std::int32_t id, std::int32_t owner, std::int32_t a = 0, std::int32_t b = 0)
    {
        item_t item = make(id);
        item.count = owner;
        item.extra[0] = a;
        item.extra[1] = b;
        return item;
    }
    static void bag(std::vector<item_t> items)
    {
        game_records().items.edit().items = std::move(items);
        invalidate_inventory();
    }
    static unsigned count_of(const passive_set_t& set, std::int32_t id)
    {
        unsigned n = 0;
        for (const auto& [kind, entry] : set)
            if (entry.first.id == id) n += entry.second;
        return n;
    }
};

TEST_F(PassivesTest, ItemsGrantTheirPassivesToTheRightMembers)
{
    item_t charm_stack = make(charm);
    charm_stack.count = 3;
    bag({charm_stack, piece(shared_sword, member_a), piece(sword, member_a, 5)});

    passive_set_t b;
    build_member_passives(b, member_b);
    EXPECT_EQ(count_of(b, charm), 3u) << "a carried charm counts its stack for everyone";
    EXPECT_EQ(b.count(halvex::info::passive(3)), 1u) << "only the shared sword's flagged passive reaches B";
    EXPECT_EQ(count_of(b, sword), 0u) << "a plain sword worn by A gives B nothing";

    passive_set_t a;
    build_member_passives(a, member_a);
    EXPECT_EQ(count_of(a, shared_sword), 2u);
    EXPECT_EQ(count_of(a, member_a), 1u);

    const item_t doubled = piece(armour, 0, 5, 5);
    EXPECT_EQ(count_of(piece(sword, 0, 5).passive_map(0, true), 0x24000003 | 0x800000), 1u);
    EXPECT_EQ(count_of(doubled.passive_map(0, true), 0x24000003 | 0x800000), 0u) << "armour takes the armour bit";
    item_t two_slot_sword = piece(sword, 0, 5, 5);
    EXPECT_EQ(count_of(two_slot_sword.passive_map(0, true), 0x24000003 | 0x800000), 1u)
        << "a one-slot sword counts only its first slot";

    EXPECT_FALSE(piece(sword, 0).has_innate_extra_append());
    write_table("btPassive", 48, {passive_record(sword, 3, 0x24000014)});
    halvex::info::passive_table().unload();
    EXPECT_TRUE(piece(sword, 0).has_innate_extra_append());
}

TEST_F(PassivesTest, TwoSlotAppendsCountPerSlot)
{
    write_table("btPassive", 48, {passive_record(0x24000003 | 0x400000, 3, 0x24000003)});
    const item_t armour_55 = piece(armour, 0, 5, 5);
    EXPECT_EQ(count_of(armour_55.passive_map(0, true), 0x24000003 | 0x400000), 2u);
    EXPECT_EQ(count_of(armour_55.passive_map(member_a, false), 0x24000003 | 0x400000), 0u) << "not worn by A";
}

TEST_F(PassivesTest, QueriesCountEveryUnitAndSource)
{
    passive_set_t set;
    add_id_passives(set, charm, 3);
    conditions_t conditions;
    const halvex::info::passiveinf_t* member_record = &*halvex::info::passive_table().begin();
    conditions.emplace(1, condition_entry_t{1, 5, 1, member_record, nullptr, 1.0});
    conditions.emplace(1, condition_entry_t{1, 6, 1, nullptr, nullptr, 1.0});
    const extra_passives_t extra{member_record, nullptr};

    int seen = 0;
    EXPECT_FALSE(passive_any_if(&set, nullptr, nullptr, 1, [&](const auto&) { return ++seen == 4; }));
    EXPECT_EQ(seen, 3) << "an entry of count 3 is offered three times";
    seen = 0;
    EXPECT_TRUE(passive_any_if(&set, &conditions, &extra, 1, [&](const auto&) { return ++seen == 5; }));

    const passive_counts_t counts = passive_collect(&set, &conditions, &extra, 1);
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts.at(member_record), 2u) << "once from the conditions, once from the extras";
    EXPECT_TRUE(passive_kind_present(1, nullptr, &set));
    EXPECT_FALSE(passive_kind_present(2, &set, nullptr));

    // The active player's set reads the party's conditions when none are given.
    set_signed_variable(active_player, member_a);
    party_record()->edit().conditions = conditions;
    const passive_set_t* cache = equipment_passive_cache().get();
    EXPECT_EQ(passive_collect(cache, nullptr, nullptr, 1).at(member_record), 2u);
    EXPECT_EQ(passive_collect(&set, nullptr, nullptr, 1).count(member_record), 0u);
}

TEST_F(PassivesTest, ConditionRemovals)
{
    write_table("btCondition", 54,
                {record_builder(54).i32(0, 1).u8(50, 0x40), record_builder(54).i32(0, 2).u8(50, 0x44),
                 record_builder(54).i32(0, 3)});
    const std::int32_t giver_a[] = {500}, giver_b[] = {600};
    conditions_t map;
    const auto add = [&](std::int32_t id, const std::int32_t* source) {
        condition_entry_t e;
        e.condition_id = id;
        e.info = halvex::info::find_conditioninf(id);
        e.source = source;
        map.emplace(0, e);
    };
    add(3, giver_a);
    add(2, giver_b);
    add(1, nullptr);
    EXPECT_EQ(map_keys_sorted_unique(map), (std::vector<std::int32_t>{1, 2, 3}));

    conditions_t received;
    auto kept = remove_removable_conditions(map, received, true);
    EXPECT_EQ(kept.map_before, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(map_keys_sorted_unique(received), (std::vector<std::int32_t>{1})) << "2 is protected";

    auto removed = passive_remove_by_source(map, 600);
    EXPECT_TRUE(removed.removed);
    EXPECT_EQ(removed.before, (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(map_keys_sorted_unique(map), (std::vector<std::int32_t>{3}));
    removed = passive_remove_by_source(map, 600);
    EXPECT_FALSE(removed.removed);
    EXPECT_TRUE(removed.before.empty());
}

TEST_F(PassivesTest, EquipmentBonusesWithPreviewsAndSetBonuses)
{
    const stat4_t u{0.0, 2.0, 0.0, 0.0};
    inventory_t inv;
    inv.items = {piece(sword, member_a), piece(armour, member_a), piece(sword, member_b)};
    const stat4_t worn = equipment_stat_bonus(member_a, u, inv, nullptr, false);
    // Sword: base 5 + kind-66 first float 2 into stat 1, and the set bonus (0.5 × 2 + 10);
    // armour: base 3 + kind-66 second float 4 into stat 2.
    EXPECT_EQ(worn, (stat4_t{0.0, 7.0 + 11.0, 7.0, 0.0}));
    EXPECT_EQ(equipment_stat_bonus(0, u, inv, nullptr, false), stat4_t{});

    item_t better = piece(sword, 0);
    better.value = 4;
    const stat4_t preview = equipment_stat_bonus(member_a, u, inv, &better, true);
    EXPECT_EQ(preview[1], 7.0 + 4.0 + 11.0) << "the candidate replaces the worn sword";
    const stat4_t off = equipment_stat_bonus(member_a, u, inv, &inv.items[0], false);
    EXPECT_EQ(off, (stat4_t{0.0, 0.0, 7.0, 0.0})) << "taking the sword off drops its set bonus";

    inv.items.push_back(piece(ring, member_a));
    EXPECT_EQ(equipment_stat_bonus(member_a, u, inv, nullptr, false)[1], 7.0) << "the ring breaks the set";

    EXPECT_EQ(piece(sword, 0).stat_view(u), (stat4_t{0.0, 2.0, 0.0, 5.0}));
    EXPECT_EQ(piece(ring, 0).stat_view(u), stat4_t{});
}

TEST_F(PassivesTest, ScaledStatsAndWeightedConfigValues)
{
    write_config({{112, 2}, {114, 50.0}});
    write_table("btGrow", 72, {record_builder(72).i32(0, 1).put(8, 0.0).put(40, 1.0)});
    const halvex::info::growinf_t* grow = halvex::info::find_growinf(1);
    const stat4_t base{10.0, 1.0, 1.0, 1.0};
    EXPECT_EQ(stat4_scaled(3, false, false, false, base, grow)[0], 15.0);
    EXPECT_EQ(stat4_scaled(3, false, false, false, base, nullptr), base);
    EXPECT_EQ(stat4_scaled(1, true, false, false, base, grow)[0], 15.0 * 1.5) << "grown at 3, curve at 1";
    EXPECT_EQ(stat4_scaled(3, false, true, true, base, grow)[0], 15.0 * 1.5) << "grown at 3, curve at 1";

    xorshift64_t g;
    EXPECT_EQ(pick_weighted_config_value(g, false), 0) << "every value id holds 0";
    write_config({{121, 0}, {122, 5.0}, {125, 9}, {126, 1.0}, {139, 4}, {140, 1.0}});
    halvex::data::reset_game_globals();
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(pick_weighted_config_value(g, false), 9);
        EXPECT_EQ(pick_weighted_config_value(g, true), 4);
    }

    hash2_table_t table;
    table[3].insert(4);
    EXPECT_TRUE(hash2_contains(table, 3, 4));
    EXPECT_FALSE(hash2_contains(table, 3, 5));
    EXPECT_FALSE(hash2_contains(table, 0, 4));
    EXPECT_EQ(fnv1a32_hash{}(0), 0x4B95F515u);
}

TEST_F(PassivesTest, UnitKindAndValetSets)
{
    const halvex::info::unitinf_t* info = info_table_find(valet_kind);
    ASSERT_NE(info, nullptr);
    passive_set_ptr without, with;
    unit_kind_passives(without, *info, {}, true);
    unit_kind_passives(with, *info, {skill}, false);
    const auto adds = [](const passive_set_t& set) {
        std::vector<float> out;
        for (const auto& [kind, entry] : set)
            if (kind == 1) out.push_back(entry.first.record->f32(32));
        return out;
    };
    EXPECT_EQ(adds(*without), (std::vector<float>{10.0f, 40.0f})) << "the negated condition holds without the skill";
    EXPECT_EQ(without->count(halvex::info::passive(2)), 1u) << "the extra unit-kind passive";
    EXPECT_EQ(adds(*with), (std::vector<float>{10.0f, 20.0f}));
    const passive_set_t* built = with.get();
    unit_kind_passives(with, *info, {}, true);
    EXPECT_EQ(with.get(), built) << "built once";

    add_valet(valet_kind, 1);
    game_records().dvalet.edit()[valet_kind].youkon[1] = 2;
    passive_set_ptr valet;
    valet_passives(valet, *info, {}, false);
    EXPECT_EQ(adds(*valet), (std::vector<float>{10.0f, 40.0f, 1.0f, 2.0f})) << "youkon 1 of 2 adds 2C010101, 2C010102";
    EXPECT_EQ(valet_hp_with_passives(valet_kind, 100.0), 100.0 + 10.0 + 40.0 + 1.0 + 2.0);
    EXPECT_EQ(valet_hp_with_passives(0, 100.0), 100.0);

    valet_passive_holder_t holder{info, {}, nullptr};
    EXPECT_EQ(stats_with_passives({100.0, 0, 0, 0}, holder)[0], 153.0);
    valet_passive_holder_t none;
    EXPECT_EQ(stats_with_passives({100.0, 0, 0, 0}, none)[0], 100.0);
}

TEST_F(PassivesTest, MemberSetsAreCachedUntilTheInventoryChanges)
{
    set_signed_variable(active_player, member_a);
    bag({piece(party_sword, member_a), piece(party_sword, member_b)});
    EXPECT_EQ(member_passives(member_a), equipment_passive_cache()) << "the active player's set is the cache";

    const passive_set_ptr b = member_passives(member_b);
    EXPECT_EQ(b->count(halvex::info::passive(61)), 2u) << "its own sword's and A's shared passive";
    EXPECT_EQ(b->count(halvex::info::passive(3)), 1u) << "A's sword shares only kind 61";
    EXPECT_EQ(member_passives(member_b), b);

    game_records().items.edit().items.pop_back();
    invalidate_inventory();
    const passive_set_ptr rebuilt = member_passives(member_b);
    EXPECT_NE(rebuilt, b);
    EXPECT_EQ(rebuilt->count(halvex::info::passive(3)), 0u);

    std::vector<const halvex::info::passiveinf_t*> list;
    party_level_passives(list, 5);
    EXPECT_TRUE(list.empty()) << "one player only";
    game_records().exist.edit() = {10, 20};
    party_level_passives(list, 5);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->i32(16), 1);
}
