// What the key configuration menus do to a key configuration: a received key or button bound
// with its conflicts taken away, a reserved key refused, a device's defaults restored, and the
// file written and read back.
#include "base/path.h"
#include "battle/text/bt_text_table.h"
#include "camp/config/config_text.h"
#include "camp/config/key_bindings.h"
#include "config_fixture.h"
#include "platform/input/dinput.h"

#include <gtest/gtest.h>

namespace {

using namespace halvex;
using namespace halvex::camp;
using data::KEYCFG;

int slot_code_of(const KEYCFG& c, int device, std::int32_t input, std::uint32_t slot)
{
    int code = -1;
    EXPECT_TRUE(binding_code(c, device, input, slot, code)) << "input " << input << " slot " << slot;
    return code;
}

TEST(KeyBindings, AReceivedKeyIsTakenOnlyFromTheSlotsThatHoldIt)
{
    struct case_t {
        const char* name;
        int device;
        std::int32_t input;
        std::uint32_t slot;
        int code;
        receive_t result;
        // (input, slot, code) after the binding.
        std::vector<std::tuple<std::int32_t, std::uint32_t, int>> after;
    };
    const int kb = KEYCFG::keyboard_device, pad = KEYCFG::pad_device;
    const case_t cases[] = {
        // Home is radar back's second key: its first (C) stays, and the key leaves it.
        {"a key another command holds in its other slot",
         kb,
         8,
         0,
         DIK_HOME,
         receive_t::bound,
         {{8, 0, DIK_HOME}, {7, 0, DIK_C}, {7, 1, 0}}},
        {"a direction key", kb, 9, 1, DIK_LEFT, receive_t::bound, {{9, 1, DIK_LEFT}, {9, 0, DIK_PRIOR}, {50, 0, 0}}},
        {"a key of the other group stays shared",
         kb,
         6,
         1,
         DIK_RETURN,
         receive_t::bound,
         {{6, 1, DIK_RETURN}, {2, 0, DIK_RETURN}}},
        {"a free key", kb, 13, 0, DIK_Q, receive_t::bound, {{13, 0, DIK_Q}}},
        {"a reserved key", kb, 13, 0, DIK_F1, receive_t::reserved, {{13, 0, 0}}},
        {"a slot the command lacks", kb, 100, 1, DIK_Q, receive_t::refused, {{100, 0, DIK_1}}},
        {"a shortcut's key to another shortcut", kb, 101, 0, DIK_1, receive_t::bound, {{101, 0, DIK_1}, {100, 0, 0}}},
        // Radar next holds RB (5); the log's back button is Back (6).
        {"a pad button another command holds", pad, 10, 0, 5, receive_t::bound, {{10, 0, 5}, {8, 0, pad_no_button}}},
        {"a pad button in a second-block command", pad, 11, 1, 9, receive_t::bound, {{11, 1, 9}}},
        {"a pad button on a keyboard-only command", pad, 50, 0, 3, receive_t::refused, {}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        KEYCFG config = KEYCFG::make_defaults();
        EXPECT_EQ(bind_received(config, c.device, c.input, c.slot, c.code), c.result);
        for (const auto& [input, slot, code] : c.after)
            EXPECT_EQ(slot_code_of(config, c.device, input, slot), code) << "input " << input << " slot " << slot;
    }
}

TEST(KeyBindings, TheTurnKeysBothPairsTakeAReceivedKeyAlike)
{
    KEYCFG config = KEYCFG::make_defaults();
    ASSERT_EQ(bind_received(config, KEYCFG::keyboard_device, 5, 1, DIK_Q), receive_t::bound);
    EXPECT_EQ(config.pairs[2][1].key, DIK_Q);
    EXPECT_EQ(config.pairs[3][1].key, DIK_Q);
    ASSERT_EQ(bind_received(config, KEYCFG::pad_device, 5, 1, 7), receive_t::bound);
    EXPECT_EQ(config.pairs[2][1].pad, 8);
    EXPECT_EQ(config.pairs[3][1].pad, 8);
}

TEST(KeyBindings, RestoringADeviceLeavesTheOtherDevicesBindings)
{
    const KEYCFG defaults = KEYCFG::make_defaults();
    KEYCFG config = defaults;
    config.for_each_slot([](int, int, bool, KEYCFG::binding_t& b) {
        b.key = DIK_Q;
        b.pad = 3;
    });
    config.fixed_keys.fill(DIK_Q);
    ASSERT_TRUE(restore_device_defaults(config, KEYCFG::keyboard_device));
    EXPECT_EQ(config.fixed_keys, defaults.fixed_keys);
    config.for_each_binding([&](int code, int index, const KEYCFG::binding_t& b) {
        EXPECT_EQ(b.pad, 3) << "code " << code << " slot " << index;
        return false;
    });
    ASSERT_TRUE(restore_device_defaults(config, KEYCFG::pad_device));
    EXPECT_EQ(config.encode(), defaults.encode());
    EXPECT_FALSE(restore_device_defaults(config, 3));
}

class KeyBindingFile : public config_test::config_fixture {};

TEST_F(KeyBindingFile, ACommittedChangeIsWrittenWholeAndReadsBackEqual)
{
    KEYCFG& config = data::key_config();
    ASSERT_EQ(bind_received(config, KEYCFG::keyboard_device, 8, 0, DIK_HOME), receive_t::bound);
    commit_key_change(config);
    ASSERT_TRUE(key_file_exists());
    KEYCFG read;
    read.load();
    EXPECT_EQ(read.encode(), config.encode());
    EXPECT_EQ(slot_code_of(read, KEYCFG::keyboard_device, 7, 1), 0);
}

TEST_F(KeyBindingFile, ACommittedChangeRebuildsTheSharedKeysRecords)
{
    KEYCFG& config = data::key_config();
    // Space is the stay key and the menu key: the two take turns on it.
    ASSERT_EQ(config.pairs[0][0].key, DIK_SPACE);
    ASSERT_EQ(config.pairs[4][0].key, DIK_SPACE);
    EXPECT_FALSE(config.pairs[0][0].keyboard_overlaps.empty());
    ASSERT_EQ(bind_received(config, KEYCFG::keyboard_device, 6, 0, DIK_Q), receive_t::bound);
    commit_key_change(config);
    EXPECT_TRUE(config.pairs[0][0].keyboard_overlaps.empty()) << "the stay key has Space to itself now";
}

TEST_F(KeyBindingFile, AFileThatDoesNotReadLeavesTheDefaultsAndTheNextChangeRewritesIt)
{
    const std::wstring path = data::key_config_path();
    ASSERT_FALSE(path.empty());
    std::filesystem::create_directories(std::filesystem::path(platform::native_path(path)).parent_path());
    testing_env::write_file_bytes(platform::native_path(path), "not a key table");
    KEYCFG config;
    config.load();
    EXPECT_EQ(config.encode(), KEYCFG::make_defaults().encode());
    ASSERT_EQ(bind_received(config, KEYCFG::keyboard_device, 13, 0, DIK_Q), receive_t::bound);
    commit_key_change(config);
    KEYCFG read;
    read.load();
    EXPECT_EQ(read.encode(), config.encode());
}

} // namespace

namespace {

// The sample texts, as the game reads them from the program folder: every text the
// configuration shows exists, and the rows' balloons have their help.
TEST(ConfigSampleTexts, NameEveryRowPromptAndNotice)
{
    namespace t = halvex::camp::config_text;
    const std::string dir = testing_env::make_temp_dir("camp_config_texts");
    std::filesystem::create_directories(dir + "/data");
    std::filesystem::copy_file(testing_env::binary_dir() + "/data/text/btText.dat", dir + "/data/btText.dat");
    halvex::paths::set_program_folder(platform::wide_from_utf8(dir));
    halvex::battle::bt_text_reset();
    for (const std::int32_t id :
         {t::key_config, t::battle_options, t::configuration, t::skip, t::text_visible, t::exclamation,
          t::dungeon_command, t::assign, t::change, t::clear, t::prompt_cancel}) {
        EXPECT_FALSE(t::ui(id).empty()) << "text 0/" << id;
        EXPECT_FALSE(t::sub(0, id, 1).empty()) << "the help of 0/" << id;
    }
    for (const std::int32_t id :
         {t::sort_caption, t::prompt_keyboard, t::prompt_pad, t::reserved_key, t::reset_question, t::reset_done,
          t::keyboard_none, t::pad_none, t::slot_number, t::slot_current})
        EXPECT_FALSE(t::ui(id).empty()) << "text 0/" << id;
    halvex::battle::bt_text_reset();
    halvex::paths::set_program_folder(L"");
}

} // namespace
