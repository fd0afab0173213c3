// The skip key: the lone binding of the key configuration on top of the binding stack (or its
// twin), and either Ctrl or the pad's button 1 while no configuration is on the stack.
#include "app/settings.h"
#include "battle/keycfg/keycfg.h"
#include "battle/keycfg/skip_key.h"
#include "graphics/input/di_application.h"

#include <gtest/gtest.h>
#include <initializer_list>

using namespace halvex::data;

namespace {

void hold(std::initializer_list<int> keys, std::initializer_list<int> buttons = {})
{
    DIApplication& di = di_application();
    di = DIApplication{};
    for (int k : keys)
        di.keyboard_state[k] = 0x80;
    for (int b : buttons)
        di.pad_state.state.rgbButtons[b] = 0x80;
}

class SkipKey : public ::testing::Test {
protected:
    void SetUp() override { hold({}); }
    void TearDown() override
    {
        if (entry) input_key_stacks_t::remove(input_key_stacks().bindings, entry);
        halvex::app::set_skip_key_source(nullptr);
        di_application() = DIApplication{};
    }
    void push(KEYCFG& config) { entry = input_key_stacks_t::add(input_key_stacks().bindings, &config); }

    int entry = 0;
};

} // namespace

TEST_F(SkipKey, WithNoConfigurationOnTheStackEitherCtrlOrThePadsButtonOneSkips)
{
    const struct {
        std::initializer_list<int> keys, buttons;
        bool held;
    } cases[] = {
        {{}, {}, false}, {{DIK_LCONTROL}, {}, true}, {{DIK_RCONTROL}, {}, true}, {{DIK_LSHIFT}, {}, false},
        {{}, {1}, true}, {{}, {0}, false},
    };
    for (const auto& c : cases) {
        hold(c.keys, c.buttons);
        EXPECT_EQ(skip_key_down(), c.held);
    }
}

TEST_F(SkipKey, TheConfigurationOnTopDecidesByItsLoneBindingAndItsTwin)
{
    KEYCFG config = KEYCFG::make_defaults();
    config.command1 = KEYCFG::binding_t::make(DIK_Q, -1);
    push(config);
    hold({DIK_Q});
    EXPECT_TRUE(skip_key_down());
    hold({DIK_LCONTROL}, {1});
    EXPECT_FALSE(skip_key_down()) << "the rebound key replaces Ctrl and the pad button";

    config.command1 = KEYCFG::binding_t::make(DIK_LCONTROL, 1);
    hold({DIK_RCONTROL});
    EXPECT_TRUE(skip_key_down()) << "the right-hand twin of a modifier";
}

TEST_F(SkipKey, TheInstalledSourceIsWhatTheApplicationAsks)
{
    hold({DIK_LCONTROL});
    EXPECT_FALSE(halvex::app::skip_key_held()) << "the stand-in holds no key";
    install_skip_key();
    EXPECT_TRUE(halvex::app::skip_key_held());
}
