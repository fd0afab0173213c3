// The battle's 3-D hook runs a whole frame from the core's one draw: every scene node prepares
// once, then draws in the field's pass, in each of the puppets' passes and last in the overlay
// pass, where the item action's arrow draws.
#include "battle/system/scene_hook.h"
#include "core/core.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct recorder_t : halvex::render::node_t {
    recorder_t(char name, float key, std::string& log) : name(name), log(log) { set_depth_key(key); }
    void prepare(const halvex::render::prepare_context_t*) override { log += std::string("p") + name; }
    void render(const halvex::render::pass_context_t& pass) override { log += name + std::to_string(pass.pass); }
    char name;
    std::string& log;
};

TEST(SceneHook, TheCoresDrawPreparesOnceThenDrawsTheFieldThePuppetAndTheOverlayPasses)
{
    auto core = std::make_shared<halvex::core::core_t>(std::weak_ptr<halvex::core::core_t>{},
                                                       std::make_shared<halvex::battle::scene_hook_t>());
    std::string log;
    auto near = std::make_shared<recorder_t>('n', 0.1f, log);
    auto far = std::make_shared<recorder_t>('f', 0.9f, log);
    core->hook_3d()->render_container.add(near);
    core->hook_3d()->render_container.add(far);
    core->draw();
    EXPECT_EQ(log, "pnpff0n0f1n1f3n3f5n5f6n6f7n7")
        << "puppets left unprepared or outside passes 1, 3, 5, 6 never show, nor an arrow outside pass 7";
}

TEST(SceneHook, ThePassWrapperWrapsEachPassOfTheScene)
{
    auto hook = std::make_shared<halvex::battle::scene_hook_t>();
    auto core = std::make_shared<halvex::core::core_t>(std::weak_ptr<halvex::core::core_t>{}, hook);
    std::string log;
    auto node = std::make_shared<recorder_t>('n', 0.5f, log);
    hook->render_container.add(node);
    struct pass_log_t final : halvex::core::pass_wrapper_t {
        std::string& log;
        explicit pass_log_t(std::string& l) : log(l) {}
        void around_pass(halvex::core::has_3d_t&, bool begin, int pass) override
        {
            log += (begin ? "<" : ">") + std::to_string(pass);
        }
    } pass_log(log);
    hook->set_pass_wrapper(&pass_log);
    core->draw();
    EXPECT_EQ(log, "pn<0n0>0<1n1>1<3n3>3<5n5>5<6n6>6<7n7>7");
}

} // namespace
