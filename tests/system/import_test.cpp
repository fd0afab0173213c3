// The import of another product's save: product keys, the source folders beside ours and the
// keys refused for them, the probe of a source slot, the requests' collection and conversion,
// and the merge into a new game's delivery box, play records and storage.
#include "battle/data/game_records.h"
#include "battle/data/import_source.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/inventory_limits.h"
#include "battle/info_fixture.h"
#include "script/functions/system_menus.h"
#include "system/layer/script_menus.h"
#include "system/save/import.h"
#include "testing/imported_save.h"

#include <filesystem>

using namespace halvex::system;
using halvex::data::game_records;
using halvex::data::item_t;
using import_testing::source_slot_path;
using import_testing::write_current_game;

namespace {

constexpr std::int32_t weapon_a = 0x210000B0; // unit 0x21000020's, a class player 10 takes
constexpr std::int32_t weapon_b = 0x210000B1; // unit 0x21000021's, a class only player 30 takes
constexpr std::int32_t weapon_c = 0x210000B2; // unit 0x21000021's, player 20's class
constexpr std::int32_t potion = 0x21000001, armour = 0x21000004, moss = 0x21000009, odd = 0x21000077;
constexpr std::int32_t no_record = 0x21000099;
constexpr std::int32_t valet_1 = 0x20000100, valet_2 = 0x20000101;
constexpr std::uint32_t earlier_key = 1u | 1u << 16, own_key = 2u | 1u << 16;

item_t item(std::int32_t id, std::uint32_t flags, std::int32_t count, std::uint32_t value = 0)
{
    item_t i;
    i.id = id;
    i.info = info_table_find(id);
    i.flags = flags;
    i.count = count;
    i.value = value;
    return i;
}

std::string ids(const std::vector<item_t>& items)
{
    std::string out;
    for (const item_t& i : items)
        out += (out.empty() ? "" : " ") + std::to_string(i.id - 0x21000000);
    return out;
}

class SaveImport : public info_fixture {
protected:
    void SetUp() override
    {
        info_fixture::SetUp();
        std::filesystem::remove_all(std::filesystem::path(native(halvex::paths::data_home())) / "QuillmossWorks");
        std::filesystem::remove_all(std::filesystem::path(native(halvex::paths::data_home())) / "outside");
        reset_save_import();
        halvex::script::import_state() = {};
        install_save_import();
        install_script_menus();
        const auto unit = [](std::int32_t id, std::int32_t type) {
            return record_builder(76).i32(0, id).i32(12, type);
        };
        write_table("btUnit", 76,
                    {unit(10, 1).u32(20, 0b001), unit(20, 1).u32(20, 0b010), unit(30, 0).u32(20, 0b100),
                     unit(weapon_a, 7).i32(8, first_import_owner).u32(24, 0b001),
                     unit(weapon_b, 7).i32(8, second_import_owner).u32(24, 0b100),
                     unit(weapon_c, 7).i32(8, second_import_owner).u32(24, 0b010), unit(potion, 6).i32(24, 9),
                     unit(armour, 8), unit(moss, 6).i32(24, 9).u8(68, 0x02), unit(odd, 3), unit(valet_1, 0),
                     unit(valet_2, 0)});
        const auto race = [](std::uint32_t key, std::int32_t valet, std::int32_t number) {
            return record_builder(12).u32(0, key).i32(4, valet).i32(8, number);
        };
        write_table("btRaceNo", 12,
                    {race(earlier_key, valet_1, 4), race(earlier_key, valet_2, 5), race(own_key, valet_1, 4),
                     race(own_key, valet_2, 5)});
        write_config({{180, 50}}); // a valet's youkon cap
        halvex::data::set_storage_settings({50, 400, 100, true});
    }
    void TearDown() override
    {
        remove_script_menus();
        remove_save_import();
        reset_save_import();
        halvex::script::import_state() = {};
        DestroyScriptHost();
        info_fixture::TearDown();
    }
    static std::string native(const std::wstring& path) { return platform::native_path(path); }

    // The game a source slot holds: items in the bag, the storage and the delivery box, two
    // valets' records, play records and the expansion variables.
    static void set_up_source_game()
    {
        halvex::data::reset_game_globals();
        auto& r = game_records();
        r.items.edit().items = {item(weapon_a, 0x29, 10, 2), item(potion, 0, 3, 0x3F000000), item(no_record, 0, 1),
                                item(odd, 0, 1)};
        r.strage.edit().items = {item(weapon_b, 0x01, 0), item(moss, 0, 2), item(weapon_c, 0x01, 0)};
        r.delivery.edit().items = {item(armour, 0x01, 0, 1)};
        auto& valets = r.dvalet.edit();
        valets[valet_1].unit_id = valet_1;
        valets[valet_1].youkon[1] = 10;
        valets[valet_1].youkon[2] = 5;
        valets[valet_2].unit_id = valet_2;
        r.vyriki.edit()[valet_1] = 6;
        r.ryriki.edit()[valet_1] = 1;
        r.build.edit()[9].build_exp = 3;
        r.build.edit()[8].youkon[0] = 9; // youkon value 0 alone does not keep a record
        halvex::data::set_signed_variable(16, 0x3001);
        halvex::data::set_signed_variable(17, 0x4000);
    }
    static void request(const char* key, int slot, std::uint32_t what)
    {
        halvex::script::set_import_source(key, "source", slot, what);
    }
};

TEST_F(SaveImport, ProductKeysGiveTheirKindAndNumber)
{
    const struct {
        std::optional<std::string> key;
        int kind, number;
    } cases[] = {
        {"dorwent_1", 1, 1}, {" _dorwent_12x", 1, 12}, {"vellory_3", 2, 3}, {"vellory_65537", 2, 1},
        {"dorwent_", 0, 0},  {"xdorwent_1", 0, 0},     {"other_1", 0, 0},   {std::nullopt, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.value_or("(null)"));
        const product_key_t key = product_key_of(c.key);
        EXPECT_EQ(key.kind, c.kind);
        EXPECT_EQ(key.number, c.number) << "the number is kept in 16 bits";
    }
    EXPECT_EQ(product_key_of(std::string("dorwent_2")).word(), 1u | 2u << 16);
}

TEST_F(SaveImport, SourceFoldersAreFoundBesideOursAndKeptForTheRun)
{
    EXPECT_EQ(find_import_folder(std::string("dorwent_1")), "");
    ASSERT_TRUE(write_current_game("dorwent_1", 4));
    ASSERT_TRUE(write_current_game("vellory_2", 0));
    std::filesystem::create_directories(native(source_slot_path("dorwent_2", 0))); // a folder by that name
    EXPECT_EQ(find_import_folder(std::string("dorwent_1")), "") << "the first answer is kept";
    EXPECT_EQ(find_import_folder(std::string("vellory_2")), "QuillmossWorks\\vellory_2");
    EXPECT_EQ(find_import_folder(std::string("dorwent_2")), "") << "a folder is no slot file";
    EXPECT_EQ(find_import_folder(std::nullopt), "");
    reset_save_import();
    EXPECT_EQ(find_import_folder(std::string("dorwent_1")), "QuillmossWorks\\dorwent_1");

    // The current source's folder is where the import slots are read.
    request("dorwent_1", -1, 0);
    EXPECT_EQ(halvex::script::import_state().folder, "QuillmossWorks\\dorwent_1");
    EXPECT_EQ(halvex::paths::import_folder(), L"QuillmossWorks\\dorwent_1");
    std::string message = "stale";
    EXPECT_TRUE(import_source_message(message));
    EXPECT_EQ(message, "");
    halvex::script::set_import_source("dorwent_3", "Old", -1, 0);
    EXPECT_EQ(halvex::paths::import_folder(), L"") << "no folder: the data home itself";
    EXPECT_FALSE(import_source_message(message));
    EXPECT_EQ(message, "\x81\x77Old\x81\x78\x82\xCC\x83\x5A\x81\x5B\x83\x75\x83\x66\x81\x5B\x83\x5E\x82\xAA\x8C\xA9\x82"
                       "\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42");
}

// A key comes from the scripts and is put into a path: one that leaves the maker's folder must
// find nothing there, even where a save lies.
TEST_F(SaveImport, KeysOtherThanLettersDigitsAndUnderscoreHaveNoFolder)
{
    const std::filesystem::path home = native(halvex::paths::data_home());
    for (const char* folder : {"outside/save", "QuillmossWorks/dorwent-1/save", "QuillmossWorks/dorwent_1/save"}) {
        std::filesystem::create_directories(home / folder);
        testing_env::write_file_bytes((home / folder / "save001.dat").string(), "x");
    }
    for (const char* key : {"../outside", "..\\outside", "dorwent_1/../../outside", "dorwent-1", "dorwent_1 ",
                            "dorwent_1\n", "/tmp", ""}) {
        SCOPED_TRACE(key);
        halvex::script::set_import_source(key, "x", -1, 0);
        EXPECT_EQ(halvex::script::import_state().folder, "");
        EXPECT_EQ(halvex::paths::import_folder(), L"");
    }
    const std::string log = log_text();
    EXPECT_NE(log.find("saveload:find_import_folder: error. the product key \"../outside\" names no save folder"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\"dorwent_1?\""), std::string::npos) << "a control byte is not written into the log";
    EXPECT_EQ(find_import_folder(std::string("dorwent_1")), "QuillmossWorks\\dorwent_1") << "a plain key still is";
}

TEST_F(SaveImport, ASourceSlotIsUsableWhenItLoadsOutsideTheDungeon)
{
    set_up_source_game();
    ASSERT_TRUE(write_current_game("dorwent_1", 0));
    struct dungeon_t : halvex::data::battle_snapshot_writer_t {
        bool write(hvdl_writer_t::scope_t& object) override
        {
            object.key("floor").put_int(3);
            return true;
        }
    } dungeon;
    halvex::data::set_battle_snapshot_writer(&dungeon);
    const bool written = write_current_game("dorwent_1", 1);
    halvex::data::set_battle_snapshot_writer(nullptr);
    ASSERT_TRUE(written) << "a game saved inside the dungeon";
    testing_env::write_file_bytes(native(source_slot_path("dorwent_1", 2)), "damaged");
    halvex::data::reset_game_globals();
    request("dorwent_1", -1, 0);
    const std::size_t before = log_text().size();
    EXPECT_TRUE(import_slot_is_usable(0));
    EXPECT_TRUE(log_enabled) << "logging is back on";
    EXPECT_FALSE(import_slot_is_usable(1));
    EXPECT_TRUE(import_slot_is_usable(0)) << "the dungeon of the slot probed before is gone";
    EXPECT_FALSE(import_slot_is_usable(2)) << "damaged";
    EXPECT_FALSE(import_slot_is_usable(3)) << "missing";
    EXPECT_FALSE(import_slot_is_usable(200)) << "no slot";
    EXPECT_EQ(log_text().substr(before), "") << "the probes write no log lines";
}

TEST_F(SaveImport, ARequestCollectsEquipmentByOwnerThenConvertsTheRest)
{
    set_up_source_game();
    ASSERT_TRUE(write_current_game("dorwent_1", 0));
    halvex::data::reset_game_globals();
    request("dorwent_1", 0, import_empty_first | import_first_owner | import_second_owner | import_the_rest);
    ASSERT_TRUE(halvex::script::apply_import_data());

    const import_containers_t& got = import_containers();
    // Owner 0x21000020's, owner 0x21000021's, then the rest; each bag, storage, delivery box.
    EXPECT_EQ(ids(got.items), ids({item(weapon_a, 0, 0), item(weapon_b, 0, 0), item(weapon_c, 0, 0), item(potion, 0, 0),
                                   item(odd, 0, 0), item(moss, 0, 0), item(armour, 0, 0)}))
        << "items without a record are passed over";
    EXPECT_EQ(got.items.front().flags, 0x29u) << "collected as they were";
    ASSERT_EQ(got.records.size(), 2u) << "the all-zero records are dropped, youkon value 0 or not";
    const halvex::data::play_record_t& four = got.records.at(4);
    EXPECT_EQ(std::vector<int>(std::begin(four.youkon), std::end(four.youkon)), (std::vector<int>{0, 10, 5, 0}));
    EXPECT_EQ(four.youriki, 6);
    EXPECT_EQ(four.youriki_rank, 1);
    EXPECT_EQ(got.records.at(9).build_exp, 3) << "the source's own play records come along";
    EXPECT_EQ(got.expansion_flags, 0x3001u) << "the earlier product's first game keeps them in variable 16";

    // The same slot taken again without bit 30 adds to what is there; with it, starts anew.
    request("dorwent_1", 0, import_first_owner);
    ASSERT_TRUE(halvex::script::apply_import_data());
    EXPECT_EQ(got.items.size(), 8u);
    request("dorwent_1", 0, import_empty_first | import_first_owner);
    ASSERT_TRUE(halvex::script::apply_import_data());
    EXPECT_EQ(ids(got.items), ids({item(weapon_a, 0, 0)}));
}

TEST_F(SaveImport, TheKeysNumberDecidesWhatIsConverted)
{
    const struct {
        const char* key;
        std::size_t records;
        std::uint32_t flags;
    } cases[] = {
        {"dorwent_1", 2, 0x3001}, // variable 16
        {"vellory_1", 2, 0x4000}, // variable 17
        {"dorwent_0", 0, 0},      // only the items
    };
    set_up_source_game();
    for (const auto& c : cases)
        ASSERT_TRUE(write_current_game(c.key, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        request(c.key, 0, import_empty_first | import_the_rest);
        ASSERT_TRUE(halvex::script::apply_import_data());
        EXPECT_EQ(import_containers().items.size(), 4u);
        EXPECT_EQ(import_containers().records.size(), c.records);
        EXPECT_EQ(import_containers().expansion_flags, c.flags);
    }
}

TEST_F(SaveImport, ASlotThatDoesNotLoadStopsTheRequestsAndKeepsWhatCameBefore)
{
    set_up_source_game();
    ASSERT_TRUE(write_current_game("dorwent_1", 0));
    request("dorwent_1", 0, import_first_owner);
    request("dorwent_1", 5, import_second_owner);
    request("dorwent_1", 0, import_the_rest);
    EXPECT_FALSE(halvex::script::apply_import_data());
    EXPECT_EQ(ids(import_containers().items), ids({item(weapon_a, 0, 0)}));
    ASSERT_EQ(halvex::script::import_state().requests.size(), 1u);
    EXPECT_EQ(halvex::script::import_state().requests.front().what, std::uint32_t(import_the_rest));
    EXPECT_TRUE(halvex::script::apply_import_data());
    EXPECT_EQ(import_containers().items.size(), 5u) << "the rest joins what the first request took";
    reset_import_containers();
    EXPECT_TRUE(import_containers().items.empty());
}

TEST_F(SaveImport, TheMergeFillsTheDeliveryBoxOfTheNewGame)
{
    set_up_source_game();
    ASSERT_TRUE(write_current_game("dorwent_1", 0));
    request("dorwent_1", 0, import_empty_first | import_first_owner | import_second_owner | import_the_rest);
    ASSERT_TRUE(halvex::script::apply_import_data());

    // The new game: valet 1 has 45 of its 50 youkon in values 2 and 3; a parcel waits.
    halvex::data::reset_game_globals();
    auto& r = game_records();
    r.dvalet.edit()[valet_1].unit_id = valet_1;
    r.dvalet.edit()[valet_1].youkon[2] = 20;
    r.dvalet.edit()[valet_1].youkon[3] = 25;
    r.bexp.edit()[valet_1] = 11;
    r.delivery.edit().items = {item(potion, 0x10, 2)};
    EXPECT_TRUE(halvex::data::apply_imported_data()) << "through the scripts' BTL_ApplyImported";

    const auto& box = r.delivery.ensure_decoded().items;
    std::string got;
    for (const item_t& i : box)
        got += (got.empty() ? "" : ", ") + std::to_string(i.id - 0x21000000) + " flags " + std::to_string(i.flags) +
               " count " + std::to_string(i.count) + " value " + std::to_string(i.value);
    // Weapon a leaves its wearer, unfixed and named; weapon b fits no player's class; the potion
    // stacks onto the parcel, unspoilt; the odd kind and the moss stay behind.
    EXPECT_EQ(got, "1 flags 16 count 5 value 0, 176 flags 17 count 0 value 2, 178 flags 17 count 0 value 0, "
                   "4 flags 17 count 0 value 1");
    EXPECT_EQ(r.notimport.ensure_decoded(), (halvex::data::id_set_t{moss}));

    const auto& valet = r.dvalet.ensure_decoded().at(valet_1);
    EXPECT_EQ(std::vector<int>(std::begin(valet.youkon), std::end(valet.youkon)), (std::vector<int>{0, 5, 5, 0}))
        << "value 1 gets the room left, 5 of its 10; value 2 then fits; value 3 becomes the record's 0";
    EXPECT_EQ(r.vyriki.ensure_decoded().at(valet_1), 6);
    EXPECT_EQ(r.ryriki.ensure_decoded().at(valet_1), 1);
    EXPECT_EQ(r.bexp.ensure_decoded().count(valet_1), 0u) << "a build-up value of 0 removes the entry";
    EXPECT_EQ(r.build.ensure_decoded().count(4), 0u) << "the applied record is taken out";
    EXPECT_EQ(r.build.ensure_decoded().count(9), 1u) << "a record without a valet stays";

    EXPECT_EQ(halvex::data::signed_variable_at(halvex::data::storage_expansion), 0x3000) << "bits 12 to 30 only";
    EXPECT_EQ(r.strage.ensure_decoded().limit, 200) << "the base of 100 and two expansions of 50";
    EXPECT_TRUE(import_containers().items.empty() && import_containers().records.empty() &&
                import_containers().expansion_flags == 0);
    EXPECT_FALSE(halvex::data::apply_imported_data()) << "nothing left to deliver";
}

} // namespace
