// The camp's starts: from the scripts with a facility, from the dungeon with a request, a
// start while a camp still runs, and the camp's end once its last menu has gone.
#include "../system/camp_fixture.h"
#include "battle/camp_io/battle_io.h"
#include "battle/main/dungeon_io.h"
#include "battle/main/main_node.h"
#include "battle/main/shortcut_facility.h"
#include "battle/script/camp_link.h"
#include "battle/system/system.h"
#include "camp/command/command_menu.h"
#include "camp/entry/entry.h"
#include "camp/facility/facilities.h"
#include "camp/party/party_callbacks.h"
#include "script/scenario/scenario_state.h"
#include "script/variables/script_variables.h"

using namespace camp_test;

namespace {

class CampEntry : public camp_fixture {
protected:
    void SetUp() override
    {
        camp_fixture::SetUp();
        set_script_variable("Result", 99);
    }
    void TearDown() override
    {
        data::set_camp_starter(nullptr);
        battle::set_camp_requests(nullptr);
        set_valet_popup_maker(nullptr);
        set_shortcut_list(nullptr);
        EraseScriptVariable("Result");
        script::ScriptCmdSetSystemFlag(1, 0);
        camp_fixture::TearDown();
    }
    std::shared_ptr<command_menu_t> command_menu()
    {
        for (auto it = menu_nodes_with_widget().rbegin(); it != menu_nodes_with_widget().rend(); ++it)
            if (auto menu = std::dynamic_pointer_cast<command_menu_t>(it->lock())) return menu;
        return nullptr;
    }
    static std::uint32_t result() { return get_script_variable("Result"); }
    std::shared_ptr<io_t> io = std::make_shared<camp_io_t>();
};

TEST_F(CampEntry, AScriptsCampListsItsCommandsAndEndsWithResultOnceItsMenusHaveGone)
{
    script::ScriptCmdSetSystemFlag(1, 1);
    ASSERT_TRUE(camp_io_create(camp_create(0)));
    ASSERT_NE(running_system(), nullptr);
    EXPECT_NE(dynamic_cast<camp_t*>(running_system()->facility_raw), nullptr);
    auto menu = command_menu();
    ASSERT_TRUE(menu && menu->widget);
    EXPECT_EQ(menu->widget->item_count(), 6);
    EXPECT_EQ(menu->widget->user_data_at(3)->int64_value(), 56) << "save, allowed by system flag 1";
    EXPECT_EQ(menu->widget->user_data_at(4)->int64_value(), -55) << "load, refused without system flag 0";

    inputter::state_t state;
    menu->on_decide(state, nullptr, any::CAny(std::int64_t(56)), false);
    menu.reset();
    EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
    EXPECT_EQ(result(), 99u) << "nothing is written while the camp runs";
    run_camp_frame();
    EXPECT_EQ(camp_body(), nullptr) << "the camp ended with its last menu";
    EXPECT_EQ(result(), 1u) << "the save choice ends the camp with Result 1";
}

TEST_F(CampEntry, TheScriptsStarterOpensTheFacilityItNames)
{
    data::set_camp_starter(nullptr);
    EXPECT_EQ(data::camp_starter(), nullptr);
    register_camp();
    ASSERT_NE(data::camp_starter(), nullptr);
    EXPECT_TRUE(data::camp_starter()->start(data::camp_facility::shop_special, {}));
    auto* shop = dynamic_cast<shop_t*>(running_system()->facility_raw);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->kind, 2);
    auto menu = command_menu();
    ASSERT_TRUE(menu && menu->widget);
    EXPECT_EQ(menu->widget->user_data_at(0)->int64_value(), 68) << "the exchange command";

    inputter::state_t state;
    menu->on_decide(state, nullptr, any::CAny(std::int64_t(58)), false);
    EXPECT_EQ(sounds.back(), "se002");
    menu.reset();
    run_camp_frame();
    EXPECT_EQ(camp_body(), nullptr);
    EXPECT_EQ(result(), 0u) << "a shop visit without trade";

    const auto dungeon_camp = battle::camp_requests().request(nullptr, camp_request_camp, 0);
    ASSERT_NE(dungeon_camp, nullptr) << "the dungeon's requests reach the camp";
    EXPECT_EQ(dungeon_camp.get(), static_cast<void*>(running_system()));
    release_immediate_process();

    for (const auto kind : {data::camp_facility::camp, data::camp_facility::refinery, data::camp_facility::storage,
                            data::camp_facility::delivery, data::camp_facility::barn, data::camp_facility::shop}) {
        SCOPED_TRACE(int(kind));
        EXPECT_TRUE(data::camp_starter()->start(kind, {}));
        EXPECT_NE(command_menu(), nullptr);
        release_immediate_process();
    }
}

// While a dungeon's main node lives the scripts' camp works on the dungeon's interface.
TEST_F(CampEntry, TheScriptsCampTakesTheDungeonsInterfaceWhileOneIsMade)
{
    struct maker_t final : battle::io_maker_t {
        std::shared_ptr<battle::io_t> made;
        std::shared_ptr<battle::io_t> make() override { return made; }
        std::shared_ptr<battle::io_t> make(battle::system_t&) override { return made; }
    } maker;
    auto b = battle::make_battle_system(true, false);
    auto main = std::make_shared<battle::main_node_t>(*b, &b->turns.loop);
    maker.made = std::make_shared<battle::dungeon_io_t>(*b, *main);
    battle::set_io_maker(&maker);
    ASSERT_TRUE(camp_io_create(camp_create(0)));
    EXPECT_EQ(running_system()->io, std::static_pointer_cast<io_t>(maker.made));
    release_immediate_process();

    maker.made.reset(); // no dungeon runs
    ASSERT_TRUE(camp_io_create(camp_create(0)));
    EXPECT_NE(std::dynamic_pointer_cast<camp_io_t>(running_system()->io), nullptr);
    release_immediate_process();
    battle::set_io_maker(nullptr);
}

TEST_F(CampEntry, ASecondStartReleasesTheFirstBodyWhenNothingElseHoldsIt)
{
    ASSERT_EQ(camp::start_camp(io, camp_create(0)), 1);
    CProcess* first = camp_body();
    ASSERT_EQ(camp::start_camp(io, std::make_shared<storage_t>()), 1);
    EXPECT_EQ(result(), 0u) << "the first camp went, and with it its facility";
    EXPECT_NE(camp_body(), nullptr);
    EXPECT_NE(dynamic_cast<storage_t*>(running_system()->facility_raw), nullptr);
    (void)first;
}

// A script beneath the camp calling _DAT_Camp again, twice, while the frame still runs the body:
// the start's own hold goes once, and the frame's reference keeps the body whole.
TEST_F(CampEntry, StartsWhileTheCampRunsDropTheStartsHoldOnlyOnce)
{
    ASSERT_EQ(camp::start_camp(io, camp_create(1)), 1);
    CProcess* body = camp_body();
    {
        process::immediate::process_t<system_t> frame;
        EXPECT_EQ(camp::start_camp(io, camp_create(1)), -1) << "the body is still held";
        EXPECT_EQ(camp::start_camp(io, camp_create(1)), -1);
        EXPECT_EQ(camp_body(), body) << "a second start must not take the frame's reference";
        EXPECT_NE(frame.system(), nullptr);
        EXPECT_EQ(body->ref_count, 1);
    }
    EXPECT_EQ(camp_body(), nullptr) << "the frame's reference was the last";
    EXPECT_EQ(camp::start_camp(io, camp_create(1)), 1) << "the next start opens a new camp";
}

TEST_F(CampEntry, TheDungeonsRequestsOpenTheCampOrTheShortcutFacility)
{
    EXPECT_EQ(shortcut_facility_create(io, {4, 0}), nullptr);
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"}) << "an unknown kind is refused";
    EXPECT_EQ(camp_body(), nullptr);
    EXPECT_EQ(shortcut_facility_create(io, {camp_request_shortcut, 2}), nullptr);
    EXPECT_EQ(sounds, (std::vector<std::string>{"se003", "se003"}))
        << "without a shortcut list there is nothing to open";
    EXPECT_EQ(camp_body(), nullptr) << "and no camp opens for it";
    sounds.clear();

    struct list_t final : shortcut_list_t {
        bool open(system_t&, std::int32_t value) override
        {
            opened.push_back(value);
            return answer;
        }
        std::vector<std::int32_t> opened;
        bool answer = true;
    } list;
    set_shortcut_list(&list);
    const auto shortcut = shortcut_facility_create(io, {camp_request_shortcut, 7});
    ASSERT_NE(shortcut, nullptr);
    EXPECT_EQ(shortcut.get(), running_system());
    auto* facility = dynamic_cast<shortcut_t*>(shortcut->facility_raw);
    ASSERT_NE(facility, nullptr);
    EXPECT_EQ(facility->value, 7);
    EXPECT_EQ(list.opened, std::vector<std::int32_t>{7});
    run_camp_frame();
    EXPECT_EQ(camp_body(), nullptr) << "a camp that opened no menu ends at once";

    list.answer = false;
    sounds.clear();
    shortcut_facility_create(io, {camp_request_shortcut, 2});
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"}) << "no list could be made";
    release_immediate_process();

    auto camp = shortcut_facility_create(io, {camp_request_camp, 0});
    ASSERT_NE(camp, nullptr);
    auto* camp_facility = dynamic_cast<camp_t*>(camp->facility_raw);
    ASSERT_NE(camp_facility, nullptr);
    EXPECT_EQ(camp_facility->halts_battle, 0) << "the battle runs beneath";
    camp_facility->result = 1;
    command_menu()->close_all();
    camp.reset();
    run_camp_frame();
    EXPECT_EQ(camp_body(), nullptr);
    EXPECT_EQ(result(), 99u) << "the dungeon's camp never writes Result";
}

} // namespace

namespace {

struct dungeon_view_t : camp_io_t {
    bool in_dungeon() override { return true; }
};

TEST_F(CampEntry, TheCampFacilityDrawsItsBackdropOnlyOutsideTheDungeon)
{
    const auto outside = camp_create(0);
    ASSERT_EQ(camp::start_camp(io, outside), 1);
    EXPECT_EQ(outside->started, 1);
    const std::size_t draws = running_system()->draws.live_count();
    outside->open_command_menu(*running_system());
    EXPECT_EQ(running_system()->draws.live_count(), draws + 1) << "the new menu's widget; the backdrop once";
    draw::state_t state{};
    outside->draw(state); // no device: nothing to blur
    release_immediate_process();

    const auto inside = camp_create(1);
    ASSERT_EQ(camp::start_camp(std::make_shared<dungeon_view_t>(), inside), 1);
    EXPECT_EQ(inside->started, 0) << "the dungeon's scene stays as it is";
}

} // namespace
