#include "battle/system/presentation.h"
#include "core/core.h"
#include "interface/facade.h"
#include "interface/implement.h"
#include "testing/recording_interface.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace halvex::Interface::testing {
namespace {

// A battle's facade with its implement on a headless core, as the program makes them.
class facade_test : public ::testing::Test {
protected:
    facade_test()
    {
        install_implement_facade();
        facade = make_interface();
        facade->script_events = &script_events;
        make_implement(core, nullptr, &script_events, nullptr, *facade);
        install_recording_interface();
        set_implement_maker(nullptr);
        facade->implement->sound_player = [this](const char* name, float) { log.push_back(std::string("se ") + name); };
    }

    std::function<void()> logging(std::string text)
    {
        return [this, text] { log.push_back(text); };
    }

    core::core_t core;
    script_event_queue_t script_events;
    std::unique_ptr<interface_t> facade;
    std::vector<std::string> log;
};

TEST_F(facade_test, TheInstalledFacadeIsTheImplementsAndPlaysItsWorkInPushOrder)
{
    ASSERT_NE(dynamic_cast<implement_facade_t*>(facade.get()), nullptr);
    ASSERT_NE(facade->implement, nullptr);
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watched = token;

    auto& primary = facade->primary_container;
    primary.push(facade->wait_time(3.0));
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> captured_watch = captured;
    primary.push(
        facade->command("mp_flash", {1.0}, [this, captured = std::move(captured)] { log.push_back("mp_flash"); }));
    primary.push(facade->release_later(std::move(token)));
    facade->secondary_container.push(facade->play_se("se001", 1.0f));
    facade->current_container.push(facade->wait_drive(logging("drive")));
    primary.push(facade->play_se("", 1.0f));
    EXPECT_TRUE(log.empty()) << "nothing plays before the facade is played";
    EXPECT_FALSE(watched.expired());

    facade->play();
    EXPECT_EQ(log, (std::vector<std::string>{"mp_flash", "se ", "se se001", "drive"}))
        << "the primary, then the secondary, then the current container, each in push order";
    EXPECT_TRUE(watched.expired()) << "release_later lets go when it plays";
    EXPECT_TRUE(captured_watch.expired()) << "a played command does not keep what its callback held";
    EXPECT_EQ(primary.nodes()[0]->values, std::vector<double>{3.0}) << "a node keeps its values for the battle";

    facade->play();
    EXPECT_EQ(log.size(), 4u) << "a played node does not play again";
}

TEST_F(facade_test, QueuedScriptEventsJoinTheBattlesQueueWhenPlayed)
{
    facade->primary_container.push(queue_script_event(*facade, "win_event", {}, logging("after win")));
    EXPECT_TRUE(script_events.empty());
    facade->play();
    ASSERT_EQ(script_events.size(), 1u);
    EXPECT_EQ(script_events.front().name, "win_event");
    script_events.front().second();
    EXPECT_EQ(log, std::vector<std::string>{"after win"});
}

TEST(implement_facade, WithoutAnImplementANodePlaysItsOwnCallback)
{
    implement_facade_t facade;
    std::vector<std::string> log;
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watched = token;
    facade.primary_container.push(facade.command("speak", {}, [&log] { log.push_back("speak"); }));
    facade.primary_container.push(facade.release_later(std::move(token)));
    EXPECT_EQ(facade.create_actor(nullptr), nullptr);
    facade.play();
    EXPECT_EQ(log, std::vector<std::string>{"speak"});
    EXPECT_TRUE(watched.expired());
}

} // namespace
} // namespace halvex::Interface::testing
