#include "battle/battle_fixture.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "hvlib/hvdl/read.h"

#include <cstring>
#include <functional>

using namespace halvex::data;
using bytes_t = std::vector<std::uint8_t>;

namespace {

void fill_records()
{
    auto& r = game_records();
    set_signed_variable(3, 12345);
    set_real_variable(1, 0.1);
    set_string_variable(2, "hero");
    r.pc.edit() = {7, 9, 1200};
    r.exist.edit() = {1, 3};
    valet_record_t valet;
    valet.unit_id = 0x20000005;
    valet.youkon[1] = 2;
    valet.level = {4, 4, 300};
    r.dvalet.edit()[valet.unit_id] = valet;
    r.cvalet.edit()[0x20000010] = 3;
    item_t sword;
    sword.id = 0x21000001;
    sword.flags = 1;
    sword.count = 1;
    sword.value = 2;
    item_t herb;
    herb.id = 0x21000002;
    herb.count = 5;
    herb.set_rot(0.5f);
    r.items.edit().items = {sword, herb};
    r.build.edit()[4] = play_record_t{10, 2, 1, {0, 1, 2, 3}};
    r.shortcut.edit()[1][9] = 0x1234567890ll;
    r.result.edit() = {2, 30, 5, true};
    set_game_mode(1, 2, 7, true);
}

bytes_t saved_records()
{
    bytes_t out;
    EXPECT_TRUE(save_game_records(out));
    return out;
}

bytes_t member(const bytes_t& save_object, const char* key)
{
    const hvdl_result_t doc = hvdl_deserialize(save_object);
    const auto bytes = hvdl_read_binary(doc.root[key]);
    return bytes ? bytes_t(bytes->begin(), bytes->end()) : bytes_t{};
}

const char* const record_keys[] = {"ivalue",    "fvalue", "svalue",   "pc",   "exist", "dvalet", "avalet",
                                   "cvalet",    "vyriki", "ryriki",   "rdrp", "items", "strage", "delivery",
                                   "notimport", "build",  "shortcut", "kill", "bexp",  "result"};

template <class Holder> bytes_t encoded(Holder& holder)
{
    return holder.ensure_encoded();
}

} // namespace

using GameRecordsTest = battle_fixture;

TEST_F(GameRecordsTest, ASaveLoadedAndSavedUntouchedIsByteIdentical)
{
    fill_records();
    const bytes_t first = saved_records();
    ASSERT_TRUE(load_game_records(first));
    EXPECT_FALSE(game_records().pc.decoded()) << "loading decodes nothing";
    const bytes_t second = saved_records();
    EXPECT_EQ(first, second);

    // Reading and changing one record re-encodes that record only.
    EXPECT_EQ(game_records().pc.ensure_decoded().level, 7);
    game_records().pc.edit().level = 8;
    const bytes_t third = saved_records();
    EXPECT_NE(member(third, "pc"), member(first, "pc"));
    for (const char* key : record_keys) {
        SCOPED_TRACE(key);
        if (std::string_view(key) != "pc") {
            EXPECT_EQ(member(third, key), member(first, key));
        }
    }
    EXPECT_FALSE(game_records().items.decoded());
    EXPECT_EQ(saved_records(), third) << "saving again with nothing changed gives the same bytes";
    set_game_mode(0, 0, 0, false);
    EXPECT_NE(saved_records(), third) << "a new game mode is saved";
    ASSERT_TRUE(load_game_records(third));
    EXPECT_EQ(game_mode().maze_rank, 2);
    EXPECT_EQ(game_mode().mode_value, 7);
}

TEST_F(GameRecordsTest, TheSaveRightAfterALoadIsMadeFromWhatWasLoaded)
{
    fill_records();
    const bytes_t first = saved_records();

    // The loaded object with a battle snapshot and an unknown member after the last one: the
    // saved_records writes the records, not the loaded bytes.
    bytes_t extended(first.begin(), first.end() - 1);
    const bytes_t more = {0x17, 6, 'b', 'a', 't', 't', 'l', 'e', 0x1A, 1, 9, 0x17, 3, 'z', 'z', 'z', 3, 0x80};
    extended.insert(extended.end(), more.begin(), more.end());
    ASSERT_TRUE(load_game_records(extended));
    EXPECT_EQ(kept_battle_snapshot(), bytes_t{9});
    EXPECT_EQ(saved_records(), first);

    ASSERT_TRUE(load_game_records(first));
    set_game_mode(0, 0, 0, false);
    EXPECT_NE(saved_records(), first) << "a new game mode right after a load is saved";

    ASSERT_TRUE(load_game_records(first));
    EXPECT_FALSE(load_game_records(bytes_t{8, 128}));
    EXPECT_EQ(member(saved_records(), "pc"), (bytes_t{8, 0x14, 1, 0x14, 1, 4, 4, 128}))
        << "a failed load saves the reset";
}

TEST_F(GameRecordsTest, DecodedRecordsHoldWhatWasSaved)
{
    fill_records();
    const bytes_t saved = saved_records();
    ASSERT_TRUE(load_game_records(saved));
    auto& r = game_records();
    EXPECT_EQ(signed_variable_at(3), 12345);
    EXPECT_EQ(real_variable_at(1), 0.1);
    EXPECT_EQ(std::string(string_variable_at(2).data()), "hero");
    EXPECT_EQ(r.pc.ensure_decoded(), (level_record_t{7, 9, 1200}));
    EXPECT_EQ(r.exist.ensure_decoded(), (id_set_t{1, 3}));
    const valet_record_t& valet = r.dvalet.ensure_decoded().at(0x20000005);
    EXPECT_EQ(valet.level, (level_record_t{4, 4, 300}));
    EXPECT_EQ(valet.youkon[1], 2);
    EXPECT_EQ(r.cvalet.ensure_decoded().at(0x20000010), 3);
    const auto& items = r.items.ensure_decoded().items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id, 0x21000001);
    EXPECT_EQ(items[0].value, 2u);
    EXPECT_EQ(items[1].count, 5);
    EXPECT_EQ(items[1].rot(), 0.5f);
    EXPECT_EQ(r.items.ensure_decoded().limit, 15);
    EXPECT_EQ(r.build.ensure_decoded().at(4).youkon[3], 3);
    EXPECT_EQ(r.build.ensure_decoded().at(4).build_exp, 10);
    EXPECT_EQ(r.shortcut.ensure_decoded()[1][9], 0x1234567890ll);
    EXPECT_EQ(r.result.ensure_decoded().value, 30);
    EXPECT_TRUE(r.result.ensure_decoded().flag);
}

TEST_F(GameRecordsTest, StoredFormsTakeTheSmallestEncoding)
{
    auto& r = game_records();
    struct {
        const char* what;
        bytes_t bytes;
        bytes_t expected;
    } cases[] = {
        {"real 2.5 as a float", (r.fvalue.edit() = {2.5}, encoded(r.fvalue)), {8, 0x36, 0, 0, 0x20, 0x40, 128}},
        {"real 3.0 as an integer", (r.fvalue.edit() = {3.0}, encoded(r.fvalue)), {8, 0x14, 3, 128}},
        {"real 0.1 as a double",
         (r.fvalue.edit() = {0.1}, encoded(r.fvalue)),
         {8, 0x46, 0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F, 128}},
        {"zero variables as null", (r.ivalue.edit() = {0, 7}, encoded(r.ivalue)), {8, 1, 0x14, 7, 128}},
        {"the player level", (r.pc.edit() = {1, 1, 0}, encoded(r.pc)), {8, 0x14, 1, 0x14, 1, 4, 4, 128}},
        {"an equipment piece with nothing else",
         (r.delivery.edit() = {{[] {
                                   item_t i;
                                   i.id = 9;
                                   i.flags = 1;
                                   return i;
                               }()},
                               -1},
          encoded(r.delivery)),
         {8, 0x35, 0xFF, 0xFF, 0xFF, 0xFF, 8, 0x14, 9, 0x15, 1, 128, 128}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.bytes, c.expected);
    }
}

TEST_F(GameRecordsTest, LoadingTakesMissingAndOddMembersAsTheirReset)
{
    auto object = hvdl_writer_t::open_root_object();
    const auto put = [&](const char* key, hvdl_writer_t::root_t&& record) {
        const bytes_t bytes = record.finish();
        object.key(key).put_binary(bytes.data(), bytes.data() + bytes.size());
    };
    {
        auto shortcut = hvdl_writer_t::open_root_array();
        shortcut.open_array().put_int64(5);
        put("shortcut", std::move(shortcut));
    }
    {
        auto delivery = hvdl_writer_t::open_root_array();
        delivery.put_uint(20);
        put("delivery", std::move(delivery));
    }
    {
        auto result = hvdl_writer_t::open_root_object();
        put("result", std::move(result));
    }
    auto& r = game_records();
    r.cvalet.edit()[1] = 1;
    r.shortcut.edit()[1][0] = 77;
    ASSERT_TRUE(load_game_records(object.finish()));
    EXPECT_TRUE(r.cvalet.ensure_decoded().empty()) << "no \"cvalet\": no capture attempts";
    EXPECT_EQ(r.shortcut.ensure_decoded()[0][0], 5);
    EXPECT_EQ(r.shortcut.ensure_decoded()[1][0], 0) << "a missing row is cleared";
    EXPECT_EQ(r.delivery.ensure_decoded().limit, -1) << "the delivery box has no limit";
    EXPECT_EQ(r.result.ensure_decoded().result, -1) << "a result that is not an array keeps the reset";
    EXPECT_EQ(r.pc.ensure_decoded(), (level_record_t{1, 1, 0}));

    r.pc.edit().level = 5;
    const bytes_t not_an_object = {8, 0x14, 1, 128};
    EXPECT_FALSE(load_game_records(not_an_object));
    EXPECT_EQ(r.pc.ensure_decoded().level, 1) << "the reset stays";
    EXPECT_FALSE(load_game_records(bytes_t{9, 0x17, 200}));
}

TEST_F(GameRecordsTest, ThreeShortcutRowsLoadTwo)
{
    auto shortcut = hvdl_writer_t::open_root_array();
    for (int row = 0; row < 3; ++row) {
        auto a = shortcut.open_array();
        for (int slot = 0; slot < 12; ++slot)
            a.put_int64(row * 100 + slot + 1);
    }
    game_records().shortcut.load_stored(shortcut.finish());
    const shortcut_block_t& block = game_records().shortcut.ensure_decoded();
    EXPECT_EQ(block[0][9], 10);
    EXPECT_EQ(block[1][0], 101);
}

// The maze rank of "inf" comes from the flag (element 0) only when the save has no element 2;
// an element 2 of another type reads as 0.
TEST_F(GameRecordsTest, TheSavedRankFallsBackToTheFlagOnlyWhenMissing)
{
    struct {
        const char* name;
        std::function<void(hvdl_writer_t::scope_t&)> rank; // null: no element 2
        std::int32_t stored;
    } const cases[] = {
        {"no rank", nullptr, 1},
        {"a rank", [](hvdl_writer_t::scope_t& inf) { inf.put_int(2); }, 2},
        {"a rank that is an array", [](hvdl_writer_t::scope_t& inf) { inf.open_array(); }, 0},
        {"a rank that is a binary",
         [](hvdl_writer_t::scope_t& inf) {
             const std::string_view b = "ab";
             inf.put_binary(b.data(), b.data() + b.size());
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto object = hvdl_writer_t::open_root_object();
        {
            hvdl_writer_t::scope_t inf = object.open_array("inf");
            inf.put_bool(true).put_int(7);
            if (c.rank) {
                c.rank(inf);
                inf.put_int(0).put_bool(false);
            }
        }
        ASSERT_TRUE(load_game_records(object.finish()));
        EXPECT_EQ(game_mode().maze_rank, c.stored);
        EXPECT_EQ(game_mode().mode_value, 7);
    }
}

TEST_F(GameRecordsTest, TheGameModeKeepsItsRankInRange)
{
    struct {
        int mode, rank, stored;
        bool rank_zero;
    } cases[] = {{1, 0, 1, false}, {0, 0, 0, true}, {0, 7, 3, false}, {2, -4, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        set_game_mode(c.mode, c.rank, 0, false);
        EXPECT_EQ(game_mode().maze_rank, c.stored);
        EXPECT_EQ(game_mode().rank_zero, c.rank_zero);
    }
}
