// The key configuration menus on a headless camp: the device choice, the command list's reset,
// the binding menu's rows and clear, and the prompt that takes the next key or button.
#include "../viewer/balloon_probe.h"
#include "config_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace config_test;
using data::KEYCFG;

class KeyConfigMenus : public config_fixture {
protected:
    int keyboard_code(std::int32_t input, std::uint32_t slot)
    {
        int code = -1;
        EXPECT_TRUE(binding_code(data::key_config(), KEYCFG::keyboard_device, input, slot, code));
        return code;
    }
    // The prompt for a slot, opened from the binding menu over the command list.
    std::shared_ptr<kc_reception_node_t> prompt(int device, std::int32_t input, std::uint32_t slot)
    {
        const auto list = open_targets(device);
        if (!list) return nullptr;
        decide(*list, any::CAny(std::int64_t(input)));
        const auto binding = newest<kc_target_sub_menu_t>();
        EXPECT_TRUE(binding);
        if (!binding) return nullptr;
        const std::int32_t text = binding->slots().at(slot) ? 104 : 103;
        decide(*binding, any::CAny::hold(text_number_row_t{text, slot}));
        EXPECT_FALSE(binding->attached()) << "the binding menu gives way to the prompt";
        sounds.clear();
        return newest<kc_reception_node_t>();
    }
};

TEST_F(KeyConfigMenus, TheDeviceChoiceOpensEachDevicesList)
{
    const auto choice = open<key_config_menu_t>();
    ASSERT_TRUE(choice && choice->widget);
    EXPECT_EQ(heading_of(*choice), "Keys");
    const std::vector<row_t> rows = rows_of(*choice);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].value, 1);
    EXPECT_EQ(rows[1].value, 2);
    EXPECT_EQ(rows[2].value, -1);
    decide(*choice, any::CAny(std::int64_t(2)));
    const auto list = newest<kc_targets_menu_t>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->device(), 2);
    EXPECT_EQ(rows_of(*list).size(), 16u) << "14 commands, the reset and the back row";
    EXPECT_EQ(sounds, (std::vector<std::string>{"se001"}));
    list->kill();
    decide(*choice, any::CAny(std::int64_t(-1)));
    EXPECT_EQ(sounds.back(), "se002");
    EXPECT_FALSE(choice->attached());
}

TEST_F(KeyConfigMenus, DecliningTheResetChangesNothingAndAcceptingItRestoresAndWrites)
{
    const auto list = open_targets(key_mode_keyboard);
    ASSERT_TRUE(list);
    data::key_config().fixed_keys[0] = DIK_Q;
    inputter::state_t state;
    decide(*list, any::CAny(kc_targets_menu_t::reset_row), false, &state);
    EXPECT_EQ(sounds, (std::vector<std::string>{"se001"})) << "played before the question";
    EXPECT_EQ(state.accepts_input, 1) << "the question leaves the input";
    ASSERT_EQ(asked, (std::vector<std::string>{"Restore the Keyboard?"}));
    answer(false);
    EXPECT_EQ(data::key_config().fixed_keys[0], DIK_Q);
    EXPECT_FALSE(key_file_exists());
    EXPECT_TRUE(noticed.empty());

    decide(*list, any::CAny(kc_targets_menu_t::reset_row));
    answer(true);
    EXPECT_EQ(data::key_config().fixed_keys[0], DIK_LEFT);
    EXPECT_TRUE(key_file_exists());
    EXPECT_EQ(noticed, (std::vector<std::string>{"Keyboard restored"}));
}

TEST_F(KeyConfigMenus, ABindingMenuLabelsItsSlotsOnlyWhenThereAreSeveral)
{
    const auto list = open_targets(key_mode_keyboard);
    ASSERT_TRUE(list);
    // Radar back: C and Home.
    decide(*list, any::CAny(std::int64_t(7)));
    auto binding = newest<kc_target_sub_menu_t>();
    ASSERT_TRUE(binding && binding->widget);
    EXPECT_EQ(rows_of(*binding), (std::vector<row_t>{{-999, "Slot 1", "Change"},
                                                     {-999, "", "Clear"},
                                                     {-999, "Slot 2", "Change"},
                                                     {-999, "", "Clear"},
                                                     {58, "", "Back"}}));
    binding->kill();

    // Up: one fixed key.
    decide(*list, any::CAny(std::int64_t(51)));
    binding = newest<kc_target_sub_menu_t>();
    ASSERT_TRUE(binding && binding->widget);
    const std::vector<row_t> rows = rows_of(*binding);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].left, "Change");
    EXPECT_EQ(rows[1].left, "Clear");
    EXPECT_EQ(rows[2].left, "Back");
}

TEST_F(KeyConfigMenus, AClearTakesTheKeyButWritesNoFileAndAnEmptySlotsClearStillAnswers)
{
    const auto list = open_targets(key_mode_keyboard);
    ASSERT_TRUE(list);
    decide(*list, any::CAny(std::int64_t(7)));
    auto binding = newest<kc_target_sub_menu_t>();
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->widget->grid()->FindItemAt({1, 3})->colours[0], 0xFFFFFFFFu);
    decide(*binding, any::CAny::hold(text_number_row_t{105, 1}));
    EXPECT_EQ(keyboard_code(7, 1), 0);
    EXPECT_EQ(keyboard_code(7, 0), DIK_C);
    EXPECT_FALSE(key_file_exists());
    EXPECT_FALSE(binding->attached());

    decide(*list, any::CAny(std::int64_t(7)));
    binding = newest<kc_target_sub_menu_t>();
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->widget->grid()->FindItemAt({1, 3})->colours[0], 0xFF808080u) << "grey, still selectable";
    EXPECT_EQ(rows_of(*binding)[2].right, "Assign");
    sounds.clear();
    decide(*binding, any::CAny::hold(text_number_row_t{105, 1}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"se001"}));
}

TEST_F(KeyConfigMenus, TheBalloonDescribesASlotWithTheKeyItHolds)
{
    const auto list = open_targets(key_mode_keyboard);
    ASSERT_TRUE(list);
    decide(*list, any::CAny(std::int64_t(7)));
    auto binding = newest<kc_target_sub_menu_t>();
    ASSERT_TRUE(binding);
    system_t* system = running_system();
    const auto held = kc_target_sub_menu_t::describe_slot(system, binding->slots(), 104, 1, 7, 1);
    ASSERT_TRUE(held);
    EXPECT_EQ(balloon_probe::texts(*system->balloon_viewer),
              (std::vector<std::string>{"Slot 2 Change", "Change the key of Radar back", "now Home"}));
    const auto none = kc_target_sub_menu_t::describe_slot(system, {{0, false}}, 103, 2, 7, 0);
    EXPECT_EQ(balloon_probe::texts(*system->balloon_viewer),
              (std::vector<std::string>{"Assign", "Give Radar back a key", "no button"}));
}

TEST_F(KeyConfigMenus, EscapeCancelsThePromptAndCanNeverBeBound)
{
    const auto p = prompt(key_mode_keyboard, 13, 0);
    ASSERT_TRUE(p && p->widget);
    EXPECT_EQ(heading_of(*p), "Press a key for Skill 3");
    press_keys({DIK_ESCAPE, DIK_Q});
    inputter::state_t state;
    p->receive(state);
    EXPECT_EQ(sounds, (std::vector<std::string>{"se002"}));
    EXPECT_EQ(state.accepts_input, 0);
    EXPECT_FALSE(p->attached());
    EXPECT_EQ(keyboard_code(13, 0), 0) << "the key after Escape is not taken";
}

TEST_F(KeyConfigMenus, TheLowestNewKeyIsBoundConflictsClearedAndTheFileWritten)
{
    const auto p = prompt(key_mode_keyboard, 8, 0);
    ASSERT_TRUE(p);
    inputter::state_t state;
    p->receive(state);
    EXPECT_TRUE(p->attached()) << "the poll the prompt opened under is not looked at";
    // Home (0xC7) and End (0xCF) at once: Home, radar back's second key, wins.
    press_keys({DIK_END, DIK_HOME});
    p->receive(state);
    EXPECT_EQ(sounds, (std::vector<std::string>{"se001"}));
    EXPECT_FALSE(p->attached());
    EXPECT_EQ(keyboard_code(8, 0), DIK_HOME);
    EXPECT_EQ(keyboard_code(7, 1), 0);
    EXPECT_EQ(keyboard_code(7, 0), DIK_C) << "the other key of the command that lost Home stays";
    ASSERT_TRUE(key_file_exists());
    KEYCFG read;
    read.load();
    EXPECT_EQ(read.encode(), data::key_config().encode());
    // The list shows the new names at its next layout.
    menu->refresh_layout();
    EXPECT_EQ(rows()[16], (row_t{8, "Radar next", "Home"}));
    EXPECT_EQ(rows()[15], (row_t{7, "Radar back", "C"}));
}

TEST_F(KeyConfigMenus, TheCampsInputChainHandsThePromptItsKeyBeforeTheMenusSeeIt)
{
    const auto p = prompt(key_mode_keyboard, 13, 0);
    ASSERT_TRUE(p);
    press_keys({DIK_RETURN});
    inputter::state_t state;
    running_system()->inputters.input_all(state);
    EXPECT_FALSE(p->attached());
    EXPECT_EQ(keyboard_code(13, 0), DIK_RETURN);
    EXPECT_EQ(state.accepts_input, 0) << "the command list below gets nothing of the key";
    EXPECT_EQ(sounds, (std::vector<std::string>{"se001"}));
}

TEST_F(KeyConfigMenus, AReservedKeyIsRefusedWithItsNameAndThePromptWaits)
{
    const auto p = prompt(key_mode_keyboard, 13, 0);
    ASSERT_TRUE(p);
    press_keys({DIK_F1});
    inputter::state_t state;
    p->receive(state);
    EXPECT_EQ(noticed, (std::vector<std::string>{"F1 cannot be bound"}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"se003"}));
    EXPECT_TRUE(p->attached());
    EXPECT_EQ(state.accepts_input, 1);
    EXPECT_FALSE(key_file_exists());

    // A text whose conversion does not fit its argument is shown as it stands.
    texts.set(0, 386, {"%d cannot be bound"});
    press_keys({DIK_F2});
    p->receive(state);
    EXPECT_EQ(noticed.back(), "%d cannot be bound");
}

TEST_F(KeyConfigMenus, ThePadPromptTakesAButtonAndItsCancelRow)
{
    auto p = prompt(key_mode_pad, 10, 0);
    ASSERT_TRUE(p);
    EXPECT_EQ(heading_of(*p), "Press a button for Log next");
    press_buttons({5});
    inputter::state_t state;
    p->receive(state);
    EXPECT_FALSE(p->attached());
    int code = -1;
    ASSERT_TRUE(binding_code(data::key_config(), KEYCFG::pad_device, 10, 0, code));
    EXPECT_EQ(code, 5);
    ASSERT_TRUE(binding_code(data::key_config(), KEYCFG::pad_device, 8, 0, code));
    EXPECT_EQ(code, pad_no_button) << "radar next gave up RB";

    p = prompt(key_mode_pad, 9, 1);
    ASSERT_TRUE(p);
    decide(*p, any::CAny(kc_reception_node_t::cancel_row));
    EXPECT_EQ(sounds, (std::vector<std::string>{"se002"}));
    EXPECT_FALSE(p->attached());
}

TEST_F(KeyConfigMenus, TheKeyboardPromptTakesOnlyPointerDecides)
{
    const auto p = prompt(key_mode_keyboard, 13, 0);
    ASSERT_TRUE(p);
    decide(*p, any::CAny(kc_reception_node_t::cancel_row), false);
    EXPECT_TRUE(p->attached()) << "Return is a key to bind, not the cancel row's decide";
    EXPECT_TRUE(sounds.empty());
    decide(*p, any::CAny(kc_reception_node_t::cancel_row), true);
    EXPECT_FALSE(p->attached());
}

} // namespace
