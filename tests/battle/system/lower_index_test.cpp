#include "battle/battle_fixture.h"
#include "battle/floor/geometry.h"
#include "battle/floor/room_record.h"
#include "battle/system/lower_index.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/classes.h"
#include "hvlib/hvdl/document.h"

#include <climits>

using namespace halvex::battle;
using halvex::info::unitinf_t;

namespace {

unitinf_t race(std::int32_t id, std::int32_t kind = 0, std::int32_t sub_kind = 0)
{
    unitinf_t r{};
    r.set(0, id);
    r.set(12, kind);
    r.set(32, sub_kind);
    return r;
}

} // namespace

class LowerIndexTest : public battle_fixture {
protected:
    void SetUp() override
    {
        halvex::stratum::register_table_reset();
        battle_fixture::SetUp();
        halvex::stratum::set_dimensions(10, 10);
    }
    std::shared_ptr<unit::lower_t> at(std::int32_t x, std::int32_t z)
    {
        auto o = unit::make_lower(unit::lower_spawn_args_t(nullptr, counter, &plain, {x, z}));
        index.add(o);
        return o;
    }
    static std::vector<unit::lower_t*> raw(const lower_index_t::objects_t& list)
    {
        std::vector<unit::lower_t*> out;
        for (const auto& o : list)
            out.push_back(o.get());
        return out;
    }
    unitinf_t plain = race(1011);
    std::int32_t counter = 1;
    lower_index_t index;
};

TEST_F(LowerIndexTest, CellNumbersAndTheLazySort)
{
    EXPECT_FALSE(index.any_in_rect({0, 0, 10, 10})) << "an empty index";
    EXPECT_EQ(index.generation, 0);
    EXPECT_EQ(lower_index_t::cell_number(3, 4), 43u);
    EXPECT_EQ(lower_index_t::cell_number(-1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(lower_index_t::cell_number(10, 0), 0xFFFFFFFFu);
    EXPECT_EQ(lower_index_t::cell_number(0, 10), 0xFFFFFFFFu);
    EXPECT_FALSE(index.add(nullptr));

    const auto outside = at(-1, 0);
    const auto inner = at(3, 4);
    at(1, 1);
    EXPECT_EQ(index.generation, 3);
    EXPECT_NE(index.sorted_generation, index.generation);
    EXPECT_TRUE(index.any_at_if(43, [&](const unit::lower_t& o) { return &o == inner.get(); }));
    EXPECT_EQ(index.sorted_generation, index.generation) << "the first query sorted";
    EXPECT_EQ(index.entries.back().object, outside) << "out-of-grid objects sort last";
    const auto before = index.entries.front().object;
    EXPECT_TRUE(index.any_in_rect({9, 0, 12, 1})) << "a rectangle reaching outside finds the out-of-grid object";
    EXPECT_FALSE(index.any_in_rect({3, 4, 3, 5})) << "an empty rectangle";
    EXPECT_EQ(index.entries.front().object, before);

    // A move is seen only after a touch.
    inner->cell = {5, 5};
    EXPECT_TRUE(index.any_at_if(43, [](const unit::lower_t&) { return true; }));
    index.touch();
    EXPECT_FALSE(index.any_at_if(43, [](const unit::lower_t&) { return true; }));
    EXPECT_TRUE(index.any_at_if(55, [](const unit::lower_t&) { return true; }));

    index.generation = -1;
    index.touch();
    EXPECT_EQ(index.generation, 1) << "the generation skips 0";

    const lower_index_t::pred_t empty;
    EXPECT_THROW(index.any_at_if(55, empty), std::bad_function_call);
}

TEST_F(LowerIndexTest, RectangleAndCellCollections)
{
    const auto tl = at(2, 2), tr = at(4, 2), bl = at(2, 4), br = at(4, 4);
    at(7, 7);
    lower_index_t::objects_t found;
    index.collect_in_rect({2, 2, 5, 5}, found);
    EXPECT_EQ(raw(found), (std::vector<unit::lower_t*>{tl.get(), tr.get(), bl.get(), br.get()}))
        << "top row first, left before right";

    const std::uint32_t c = lower_index_t::cell_number(2, 2);
    found.clear();
    index.collect_at_cells({c, c}, found);
    EXPECT_EQ(found.size(), 2u) << "a cell listed twice adds its objects twice";
    EXPECT_EQ(index.objects_at_cells({c, c}).size(), 1u) << "but once in the object list";
    EXPECT_EQ(index.objects_in_rect({2, 2, 5, 5}).size(), 4u);
    EXPECT_EQ(index.objects_in_rect({4, 4, 5, 5}), (lower_index_t::objects_t{br}));

    std::vector<std::int32_t> seen;
    const auto mark = [&](const unit::lower_t& o) {
        seen.push_back(o.id);
        return o.id == br->id;
    };
    EXPECT_TRUE(index.any_in_rect_if({0, 0, 10, 10}, mark));
    EXPECT_EQ(seen, (std::vector<std::int32_t>{tl->id, tr->id, bl->id, br->id})) << "stops at the first match";
    EXPECT_TRUE(index.any_at_cells_if({c, lower_index_t::cell_number(4, 4)}, mark));
    EXPECT_TRUE(index.any_in_area_if({4, 4, 5, 5}, mark));
    EXPECT_FALSE(index.any_in_area_if({0, 0, 2, 2}, mark));
    EXPECT_EQ(index.objects_in_rect_if({0, 0, 10, 10}, [&](const unit::lower_t& o) { return o.id != tl->id; }).size(),
              4u);

    const auto entries = index.entries.size();
    EXPECT_EQ(index.remove(0x20FFFFFF), 0u);
    EXPECT_EQ(index.entries.size(), entries);
    const auto generation = index.generation;
    EXPECT_EQ(index.remove(tr->id), 1u);
    EXPECT_EQ(index.generation, generation) << "the rest stays sorted";
    EXPECT_FALSE(index.any_in_rect({4, 2, 5, 3}));
}

class FloorObjectTest : public battle_fixture {
protected:
    void SetUp() override
    {
        battle_fixture::SetUp();
        texts.set(1, 0x01000001, {"Pit"});
        texts.set(1, 0x01000002, {"Box"});
        texts.set(1, 1011, {"Stone"});
        texts.set(1, 30, {"Koro"});
        set_bt_text_source(&texts);
    }
    void TearDown() override
    {
        set_bt_text_source(nullptr);
        battle_fixture::TearDown();
    }
    std::vector<std::uint8_t> saved(const unit::lower_t& o)
    {
        auto root = hvdl_writer_t::open_root_object();
        o.save(root);
        return root.finish();
    }
    static std::vector<std::string> keys(const hvdl_node_t& node)
    {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < node.size(); ++i)
            out.push_back(node.key(i).str());
        return out;
    }
    bt_text_table_t texts;
    std::int32_t counter = 1;
    unitinf_t trap_info = race(0x01000001, 3), counted_info = race(0x01000002, 4, 5), stone = race(1011);
};

TEST_F(FloorObjectTest, TrapsRoundTripTheirSavedKeys)
{
    struct {
        const char* name;
        std::int32_t no, rem;
        bool ext;
        std::vector<std::string> keys;
    } const cases[] = {
        {"defaults", 0, INT_MAX, false, {"x", "z"}},
        {"everything", 4, 3, true, {"x", "z", "no", "ext", "rem"}},
        {"a count of 0", 0, 0, false, {"x", "z", "rem"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unit::ltrap_spawn_args_t args(nullptr, counter, &trap_info, {6, 2});
        args.no = c.no;
        args.rem = c.rem;
        args.ext = c.ext;
        const auto trap = unit::make_ltrap(args);
        const auto doc = hvdl_deserialize(saved(*trap));
        ASSERT_TRUE(doc.ok());
        EXPECT_EQ(keys(doc.root), c.keys);
        const auto back = unit::make_ltrap(unit::restore_trap_args(nullptr, counter, &trap_info, {6, 2}, doc.root));
        EXPECT_EQ(back->no, c.no);
        EXPECT_EQ(back->rem, c.rem);
        EXPECT_EQ(back->ext, c.ext);
        EXPECT_EQ(back->cell, trap->cell);
        EXPECT_EQ(back->id, trap->id + 1) << "a fresh id from the counter";
    }
}

TEST_F(FloorObjectTest, DisplayNamesAndLogColours)
{
    unit::ltrap_spawn_args_t args(nullptr, counter, &counted_info, {1, 1});
    args.rem = 3;
    const auto counted = unit::make_ltrap(args);
    EXPECT_EQ(std::string(counted->display_name().str()), "Box(3)");
    counted->rem = INT_MAX;
    EXPECT_EQ(std::string(counted->display_name().str()), "Box");

    const unitinf_t pet = race(30);
    const std::uint32_t seed[4] = {1, 2, 3, 4};
    struct {
        const char* name;
        std::int32_t flags;
        std::wstring line;
    } const units[] = {
        {"valet", unit::valet_flag, L"[80ffff]Koro[] came"},
        {"enemy", unit::enemy_flag, L"[ff8000]Koro[] came"},
        {"nobody's", 0, L"[]Koro[] came"},
    };
    for (const auto& u : units) {
        SCOPED_TRACE(u.name);
        const auto v = unit::make_valet(unit::valet_spawn_args_t(nullptr, counter, &pet, {0, 0}, 0, u.flags, seed));
        log_line_t line(L"<unit> came");
        EXPECT_EQ(unit_log_name(line, *v).text, u.line);
    }

    const auto trap = unit::make_ltrap(unit::ltrap_spawn_args_t(nullptr, counter, &trap_info, {1, 1}));
    const auto thing = unit::make_lower(unit::lower_spawn_args_t(nullptr, counter, &stone, {1, 1}));
    log_line_t line(L"<trap>, <unit>");
    lower_log_name(line, *trap);
    lower_log_name(line, *thing);
    EXPECT_EQ(line.text, L"[40ff40]Pit[], Stone");
}

TEST_F(FloorObjectTest, AnEmptyFloorItemSavesNoItem)
{
    const unitinf_t herb = race(0x02000001, 6);
    halvex::data::item_t item;
    item.info = &herb;
    const auto empty = unit::make_litem(unit::litem_spawn_args_t(nullptr, counter, item, {2, 3}));
    auto doc = hvdl_deserialize(saved(*empty));
    ASSERT_TRUE(doc.ok());
    EXPECT_EQ(keys(doc.root), (std::vector<std::string>{"x", "z"}));
    item.id = 5;
    item.count = 1;
    const auto full = unit::make_litem(unit::litem_spawn_args_t(nullptr, counter, item, {2, 3}));
    doc = hvdl_deserialize(saved(*full));
    EXPECT_EQ(keys(doc.root), (std::vector<std::string>{"x", "z", "item"}));
}
