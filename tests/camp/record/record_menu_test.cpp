// The record menu: its two views over the catalogue, the party and the play records, the right
// texts of the figures and the list's width.
#include "../skills/skills_fixture.h"
#include "battle/data/levels.h"
#include "camp/record/record_menu.h"

using namespace camp_test;

namespace {

class RecordMenu : public skills_fixture {
protected:
    static constexpr std::int32_t kuro = 0x20000100, kage = 0x2000010D, kageboshi = 0x2000010F;

    void SetUp() override
    {
        skills_fixture::SetUp();
        for (const auto& [id, name] :
             std::map<std::int32_t, std::vector<std::string>>{{kuro, {"Kuro", "", "c"}},
                                                              {0x20000101, {"Kuro", "", "c"}},
                                                              {kage, {"Kage", "", "b"}},
                                                              {kageboshi, {"Kageboshi", "", "b"}}})
            texts.set(1, id, name);
        for (const auto& [id, name] : std::map<std::int32_t, std::vector<std::string>>{{4, {"Kuro", "", "c"}},
                                                                                       {5, {"Kageboshi", "", "b"}},
                                                                                       {6, {"Kage", "", "b"}},
                                                                                       {7, {"Aooni", "", "a"}},
                                                                                       {8, {"Ushirogami", "", "d"}},
                                                                                       {9, {"Akane", "", ""}}})
            texts.set(9, id, name);
        for (const auto& [id, text] : std::map<std::int32_t, std::vector<std::string>>{
                 {100, {"Records"}}, {101, {"Catalogue"}}, {102, {"Roster"}}, {271, {"unmet!"}}})
            texts.set(0, id, text);
    }
    void TearDown() override
    {
        data::game_records().build.edit() = {};
        skills_fixture::TearDown();
    }
    static void add_valet(std::int32_t id, std::int32_t experience)
    {
        data::valet_record_t record;
        record.unit_id = id;
        record.level.experience = experience;
        data::game_records().dvalet.edit()[id] = record;
    }
    // (name, state) of every row in order.
    static std::vector<std::pair<std::string, std::int32_t>> listed(const record_menu_t::plugin_t& plugin)
    {
        std::vector<std::pair<std::string, std::int32_t>> out;
        for (const auto& row : plugin.rows)
            out.emplace_back(row->text().c_str(), row->state);
        return out;
    }
};

TEST_F(RecordMenu, TheFirstViewWalksTheCatalogue)
{
    add_valet(kuro, 0);
    record_menu_t::plugin_t plugin(io.get(), false);
    // The catalogue's kind 2, sub-kind 1 records in table order (by unit id).
    EXPECT_EQ(listed(plugin), (std::vector<std::pair<std::string, std::int32_t>>{
                                  {"Kuro", 1}, {"Kuro", 0}, {"Kage", 0}, {"Kageboshi", 0}, {"", 0}, {"", 0}}));
    EXPECT_EQ(plugin.rows[1]->right_text, std::string(12, ' ') + "unmet!" + std::string(6, ' '))
        << "a text of six placed in the 24 columns";
    EXPECT_EQ(plugin.width(), 400.0f) << "names shorter than 16 still make (16 + 24) x 10";
}

TEST_F(RecordMenu, TheSecondViewListsThePartyTheRecordsAndTheRestByReading)
{
    add_valet(kage, 0);
    add_valet(kageboshi, 0);  // shares nothing: its own number 5
    add_valet(0x20000999, 0); // no catalogue number: always listed
    add_valet(0x2000099A, 0);
    data::play_record_t remembered;
    remembered.youriki = 7;
    remembered.youkon[1] = 1, remembered.youkon[2] = 2, remembered.youkon[3] = 3;
    data::game_records().build.edit() = {{6, remembered}, {8, remembered}, {0, remembered}};
    record_menu_t::plugin_t plugin(io.get(), true);
    EXPECT_EQ(listed(plugin), (std::vector<std::pair<std::string, std::int32_t>>{{"", 2},
                                                                                 {"", 2},
                                                                                 {"Akane", 0},
                                                                                 {"Aooni", 0},
                                                                                 {"Kage", 2},
                                                                                 {"Kageboshi", 2},
                                                                                 {"Kuro", 0},
                                                                                 {"Ushirogami", 1}}))
        << "number 6 is the party's; number 0 is never a record; an empty reading sorts first";
    const auto& ushirogami = *plugin.rows.back();
    EXPECT_EQ(ushirogami.colour(true), 0xFFFFFFFFu);
    EXPECT_EQ(ushirogami.right_text, "       1       7       6");
    EXPECT_EQ(plugin.rows[4]->colour(true), 0xFFFFFF00u);
    EXPECT_EQ(plugin.width(), float((16 + 24) * 10));
}

TEST_F(RecordMenu, TwoPartyValetsOfOneNumberAreListedOnce)
{
    add_valet(kuro, 0);
    add_valet(0x20000101, 0);
    // The sample catalogue gives 0x20000101 the number of Kuro.
    EXPECT_EQ(valet_catalogue_number(0x20000101), valet_catalogue_number(kuro));
    texts.set(1, 0x20000101, {"Kuro", "", "c"});
    record_menu_t::plugin_t plugin(io.get(), true);
    int kuros = 0;
    for (const auto& row : plugin.rows)
        kuros += std::string(row->text().c_str()) == "Kuro" ? 1 : 0;
    EXPECT_EQ(kuros, 1);
}

TEST_F(RecordMenu, TheMenuOpensBothViewsAndGoesBack)
{
    start(false);
    inputter::state_t state;
    ASSERT_TRUE(
        opener()->open_submenu(state, [&] { return make_pre_shared_object<record_menu_t>(system, opener()->path); }));
    const auto menu = top<record_menu_t>();
    ASSERT_TRUE(menu);
    EXPECT_EQ(values(*menu->widget), (std::vector<std::int64_t>{101, 102, 58}));
    sounds.clear();
    ASSERT_TRUE(decide(*menu->widget, 102));
    EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
    const auto list = top<itemlike_menu_t>();
    ASSERT_TRUE(list);
    auto* plugin = dynamic_cast<record_menu_t::plugin_t*>(list->plugin.get());
    ASSERT_TRUE(plugin);
    EXPECT_TRUE(plugin->view);
    list->on_cancel(state);
    run_camp_frame();
    sounds.clear();
    ASSERT_TRUE(decide(*menu->widget, 58));
    EXPECT_EQ(sounds, std::vector<std::string>{"se002"});
}

} // namespace
