// Binding queries over the input layer's record: a key shared by the two command groups fires
// once, on release, unless another use consumed the press; unshared keys fire on the press;
// modifier twins, pad buttons, the requested-input flag and the typed-word matcher.
#include "app/main_window.h"
#include "battle/keycfg/binding_queries.h"
#include "graphics/input/di_application.h"

#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>

using namespace halvex::data;
using binding_t = KEYCFG::binding_t;

namespace {

constexpr binding_t::enable_t both{true, true};
constexpr binding_t::enable_t keyboard_only{true, false};
constexpr binding_t::enable_t pad_only{false, true};

// One poll: the current state becomes the previous one and these keys and buttons are down.
void poll(std::initializer_list<int> keys, std::initializer_list<int> buttons = {})
{
    DIApplication& di = di_application();
    std::memcpy(di.keyboard_prev, di.keyboard_state, sizeof di.keyboard_state);
    di.pad_state.prev = di.pad_state.state;
    std::memcpy(di.mouse_state.buttons_prev, di.mouse_state.buttons, sizeof di.mouse_state.buttons);
    std::memset(di.keyboard_state, 0, sizeof di.keyboard_state);
    di.pad_state.state = DIJOYSTATE2{};
    std::memset(di.mouse_state.buttons, 0, sizeof di.mouse_state.buttons);
    for (int k : keys)
        di.keyboard_state[k] = 0x80;
    for (int b : buttons)
        di.pad_state.state.rgbButtons[b] = 0x80;
}

class BindingQueries : public ::testing::Test {
protected:
    void SetUp() override
    {
        di_application() = DIApplication{};
        config = KEYCFG::make_defaults();
        config.reset_bindings();
    }
    void TearDown() override { di_application() = DIApplication{}; }

    KEYCFG::pair_t& three() { return *config.pair_of(3); }
    KEYCFG::pair_t& six() { return *config.pair_of(6); }
    int shared_state() const { return config.pairs[0][0].keyboard_overlaps[0]->state; }

    KEYCFG config;
};

} // namespace

TEST_F(BindingQueries, AKeySharedAcrossTheGroupsFiresOnceOnRelease)
{
    // Whichever command the loop asks first takes the release.
    for (bool three_first : {true, false}) {
        SCOPED_TRACE(three_first ? "code 3 asked first" : "code 6 asked first");
        SetUp();
        KEYCFG::pair_t& first = three_first ? three() : six();
        KEYCFG::pair_t& second = three_first ? six() : three();

        poll({DIK_SPACE});
        EXPECT_FALSE(test_pair(first, both, false).fired) << "a shared key waits for its release";
        EXPECT_FALSE(test_pair(second, both, false).fired);
        EXPECT_EQ(shared_state(), 1) << "armed";
        poll({DIK_SPACE});
        EXPECT_FALSE(test_pair(first, both, false).fired);
        EXPECT_FALSE(test_pair(second, both, false).fired);

        poll({});
        const auto fired = test_pair(first, both, false);
        EXPECT_TRUE(fired.fired);
        EXPECT_TRUE(fired.on_release);
        EXPECT_EQ(shared_state(), 0);
        EXPECT_FALSE(test_pair(second, both, false).fired) << "the same release fires one command";
        poll({});
        EXPECT_FALSE(test_pair(first, both, false).fired);
    }
}

TEST_F(BindingQueries, APadButtonSharedAcrossTheGroupsFiresOnRelease)
{
    // Pad code 3 of codes 3 and 6 is button index 2.
    poll({}, {2});
    EXPECT_FALSE(test_pair(six(), pad_only, false).fired);
    poll({}, {});
    const auto fired = test_pair(six(), pad_only, false);
    EXPECT_TRUE(fired.fired);
    EXPECT_TRUE(fired.on_release);
    EXPECT_FALSE(test_pair(three(), both, false).fired);
}

TEST_F(BindingQueries, AnUnsharedKeyFiresOnThePress)
{
    KEYCFG::pair_t& five = *config.pair_of(5);
    poll({DIK_TAB});
    const auto fired = test_pair(five, both, false);
    EXPECT_TRUE(fired.fired);
    EXPECT_FALSE(fired.on_release);
    poll({DIK_TAB});
    EXPECT_FALSE(test_pair(five, both, false).fired) << "held, not pressed again";
    poll({});
    EXPECT_FALSE(test_pair(five, both, false).fired);

    // Code 7's second binding (HOME) fires the pair.
    poll({DIK_HOME});
    EXPECT_TRUE(test_pair(*config.pair_of(7), both, false).fired);
    // A disabled device does not count.
    poll({});
    poll({DIK_TAB});
    EXPECT_FALSE(test_pair(five, pad_only, false).fired);
}

TEST_F(BindingQueries, APressConsumedByAnotherUseFiresNeither)
{
    struct case_t {
        const char* name;
        void (*consume)(KEYCFG& c);
    } cases[] = {
        {"take_press without a new press", [](KEYCFG& c) { EXPECT_FALSE(c.pair_of(6)->at(0).take_press(both)); }},
        {"consume_down", [](KEYCFG& c) { c.pair_of(3)->at(0).consume_down(KEYCFG::keyboard_device, both); }},
        {"mark_held", [](KEYCFG& c) { c.pair_of(6)->at(0).mark_held(KEYCFG::keyboard_device, false); }},
        {"is_held with the keyboard off",
         [](KEYCFG& c) { EXPECT_FALSE(c.pair_of(6)->at(0).is_held(pad_only, false)); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        SetUp();
        poll({DIK_SPACE});
        test_pair(three(), both, false);
        test_pair(six(), both, false);
        poll({DIK_SPACE});
        test.consume(config);
        EXPECT_EQ(shared_state(), 2) << "consumed";
        test_pair(three(), both, false);
        EXPECT_EQ(shared_state(), 2) << "stays consumed while the key is down";
        poll({});
        EXPECT_FALSE(test_pair(three(), both, false).fired);
        EXPECT_FALSE(test_pair(six(), both, false).fired);
        EXPECT_EQ(shared_state(), 0) << "idle again once the key is up";
        // The next press works as before.
        poll({DIK_SPACE});
        test_pair(six(), both, false);
        poll({});
        EXPECT_TRUE(test_pair(six(), both, false).fired);
    }
}

TEST_F(BindingQueries, SkipAndDisabledDevicesLeaveOrResetTheRecords)
{
    binding_t& six0 = six()[0];
    poll({DIK_SPACE});
    six0.test(both, false);
    six0.mark_held(KEYCFG::keyboard_device, true);
    EXPECT_EQ(shared_state(), 1) << "skip leaves the record armed";
    six0.consume_down(KEYCFG::keyboard_device, pad_only);
    EXPECT_EQ(shared_state(), 0) << "a disabled device is not consumed but reset";
    six0.update_states(KEYCFG::keyboard_device, true, false);
    EXPECT_EQ(shared_state(), 1);
    six0.update_states(KEYCFG::keyboard_device, true, true);
    EXPECT_EQ(shared_state(), 0) << "forced";
    six0.set_state(-1, 2);
    EXPECT_EQ(six0.pad_overlaps[0]->state, 2);
    six0.set_state(KEYCFG::pad_device, 0);
    EXPECT_EQ(six0.pad_overlaps[0]->state, 0);
    EXPECT_EQ(shared_state(), 2) << "only the pad records";
    // A keyboard test with the keyboard off resets the keyboard records.
    six0.test(pad_only, false);
    EXPECT_EQ(shared_state(), 0);
}

TEST_F(BindingQueries, ForceFiresAndResetsTheRecords)
{
    poll({DIK_SPACE}, {2});
    three()[0].test(both, false);
    EXPECT_EQ(shared_state(), 1);
    const auto fired = three()[0].test(both, true);
    EXPECT_TRUE(fired.fired);
    EXPECT_FALSE(fired.on_release);
    EXPECT_EQ(shared_state(), 0);
    EXPECT_EQ(three()[0].pad_overlaps[0]->state, 0);
    EXPECT_TRUE(six()[0].is_held(both, true));
    EXPECT_TRUE(pair_is_held(*config.pair_of(13), both, true)) << "force holds even an empty pair";
}

TEST_F(BindingQueries, ModifierTwinsAndPadCodesCount)
{
    const binding_t shift = binding_t::make(DIK_LSHIFT, 4);
    poll({DIK_RSHIFT});
    EXPECT_TRUE(shift.key_pressed()) << "RSHIFT went down";
    EXPECT_TRUE(shift.key_down());
    EXPECT_TRUE(shift.pressed(KEYCFG::keyboard_device));
    EXPECT_FALSE(shift.pressed(KEYCFG::pad_device));
    EXPECT_TRUE(input_code_down(KEYCFG::keyboard_device, DIK_LSHIFT));
    poll({DIK_RSHIFT});
    EXPECT_FALSE(shift.key_pressed());
    EXPECT_TRUE(shift.key_down());
    EXPECT_TRUE(pair_is_held(*config.pair_of(4), keyboard_only, false));
    EXPECT_FALSE(pair_is_held(*config.pair_of(4), pad_only, false));
    poll({});
    EXPECT_TRUE(key_released(DIK_RSHIFT));
    EXPECT_FALSE(key_released(DIK_LSHIFT));
    EXPECT_FALSE(key_released(300));

    // Pad code 0 is no button; button 0 is pad code 1.
    binding_t no_pad = binding_t::make(DIK_A, -1);
    binding_t pad0 = binding_t::make(0, 0);
    poll({}, {0});
    EXPECT_FALSE(no_pad.test(pad_only, false).fired);
    EXPECT_TRUE(pad0.test(pad_only, false).fired);
    EXPECT_FALSE(pad0.test(keyboard_only, false).fired);
    EXPECT_FALSE(pad0.is_held(keyboard_only, false));
    EXPECT_TRUE(pad0.is_held(pad_only, false));
    EXPECT_TRUE(input_code_down(KEYCFG::pad_device, 1));
    for (int code : {0, -1, 128, -128})
        EXPECT_FALSE(input_code_down(KEYCFG::pad_device, code)) << code;
    EXPECT_FALSE(input_code_down(3, 1)) << "no such device";
    EXPECT_FALSE(input_code_down(KEYCFG::keyboard_device, 0));

    // A binding with no key and no button never fires and is never held.
    binding_t none;
    poll({DIK_A}, {0, 1});
    EXPECT_FALSE(none.test(both, false).fired);
    EXPECT_FALSE(none.is_held(both, false));
    EXPECT_FALSE(none.take_press(both));
}

TEST_F(BindingQueries, MouseButtonsAreReleasedOnTheWayUp)
{
    poll({});
    di_application().mouse_state.buttons[1] = 0x80;
    poll({});
    EXPECT_TRUE(mouse_button_released(1));
    EXPECT_FALSE(mouse_button_released(0));
    EXPECT_FALSE(mouse_button_released(8));
    EXPECT_FALSE(mouse_button_released(-1));
}

TEST(InputRequest, IsEffectiveOnlyWithoutAnInputDeviceRecord)
{
    input_request_t r;
    r.set(true, 2);
    EXPECT_TRUE(r.requested);
    EXPECT_FALSE(r.effective);
    r.set(true, 0);
    EXPECT_TRUE(r.effective);
    r.set(false, 0);
    EXPECT_FALSE(r.requested);
    EXPECT_FALSE(r.effective);
    r.set(true); // the shell reports no device record
    EXPECT_TRUE(r.effective);
}

TEST(TypedWords, MatchTheLastTypedCharactersWithoutCase)
{
    struct case_t {
        const char* typed;
        const char* word;
        bool matches;
    } cases[] = {
        {"xwin", "win", true}, {"xwin", "WIN", true},    {"winx", "win", false}, {"in", "win", false},
        {"", "log", false},    {"dying", "dying", true}, {"xwin", "", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.typed) + " / " + test.word);
        halvex::app::typed_chars[0] = '\0';
        for (const char* c = test.typed; *c; ++c)
            halvex::app::append_typed_char(*c);
        EXPECT_EQ(typed_word_matches(test.word), test.matches);
        EXPECT_STREQ(halvex::app::typed_chars, test.matches ? "" : test.typed) << "emptied on a match, else left";
    }
    halvex::app::append_typed_char('q');
    EXPECT_FALSE(typed_word_matches(nullptr));
    EXPECT_STREQ(halvex::app::typed_chars, "");
}
