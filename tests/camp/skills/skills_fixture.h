#pragma once
// The skill and shortcut lists over the fake game state: the skill lists it answers are set by
// each case, and the shortcut block, the party and the bag are put back afterwards.
#include "../bag/item_menu_fixture.h"
#include "../system/sample_pictures.h"
#include "base/path.h"
#include "battle/btConfig/bt_config.h"
#include "battle/data/game_records.h"
#include "battle/info/tables.h"
#include "battle/keycfg/keycfg.h"
#include "battle/text/bt_text_table.h"
#include "camp/skills/shortcut_slots.h"
#include "platform/input/dinput.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <deque>
#include <filesystem>
#include <map>
#include <set>

namespace camp_test {

struct skill_io_t : fake_io_t {
    std::vector<std::int32_t> own, lent;
    std::map<std::int32_t, std::set<std::int32_t>> owners;
    std::vector<std::pair<std::int32_t, bool>> devils;
    std::map<std::int32_t, std::int32_t> usable; // usable_state by bag index
    std::deque<std::int32_t> ids;                // the records the lists point into

    skill_list_t list_of(const std::vector<std::int32_t>& from)
    {
        skill_list_t out;
        for (const std::int32_t id : from) {
            ids.push_back(id);
            out.push_back({reinterpret_cast<const std::uint8_t*>(&ids.back()), 0, 1});
        }
        return out;
    }
    void skill_list(skill_list_t& out) override { out = list_of(own); }
    void party_skill_list(skill_list_t& out) override { out = list_of(lent); }
    void party_skill_map(party_skill_map_t& out) override
    {
        out = {};
        for (const auto& [player, skills] : owners)
            for (const std::int32_t id : skills)
                out[player][id] = nullptr;
    }
    void skill_states(std::vector<skill_state_t>& out) override
    {
        out.clear();
        for (const auto& [id, on] : devils)
            out.push_back({find_skillinf_by_key(id), on});
    }
    bool skill_enabled(const skill_t*) override { return ask("skill_enabled"); }
    std::int32_t use_skill(const skill_t* skill, const input_t*) override
    {
        return act("use_skill " + std::to_string(skill ? skill->id() : 0));
    }
    std::int32_t usable_state(std::int32_t index) override
    {
        const auto found = usable.find(index);
        return found == usable.end() ? 0 : found->second;
    }
    bool item_action_reaches(std::int32_t, std::int32_t action) override
    {
        return ask("reaches " + std::to_string(action));
    }
    bool item_action_reaches_other(std::int32_t, std::int32_t action) override
    {
        return ask("reaches_other " + std::to_string(action));
    }
};

class skills_fixture : public item_menu_fixture {
protected:
    static constexpr std::int32_t skill_a = 0x10000050, skill_b = 0x10000051, grouped = 0x10000070, repos = 0x10000071,
                                  all_mp = 0x10000072, devil_a = 0x12000001, devil_free = 0x12000002,
                                  heading = 0x13000001, second = 0x14000001;
    static constexpr std::int32_t herb = 0x02000001, sword = 0x21000003, potion = 0x21000001;

    void SetUp() override
    {
        item_menu_fixture::SetUp();
        use_sample_tables();
        io = skills;
        saved_keys = data::key_config();
        data::key_config() = data::KEYCFG::make_defaults();
        data::game_records().shortcut.edit() = {};
        data::bag_items().items.clear();
        data::bag_items().limit = 20;
        for (const auto& [id, name] : std::map<std::int32_t, std::string>{{skill_a, "Heal"},
                                                                          {skill_b, "Blink"},
                                                                          {grouped, "Sweep"},
                                                                          {repos, "Form"},
                                                                          {all_mp, "AllIn"},
                                                                          {devil_a, "Hellfire"},
                                                                          {devil_free, "Hellfrost"},
                                                                          {heading, "Link"},
                                                                          {second, "Foresee"},
                                                                          {10, "Mina"},
                                                                          {20, "Toru"},
                                                                          {herb, "Herb"},
                                                                          {sword, "Sword"},
                                                                          {potion, "Potion"}})
            texts.set(1, id, {name});
        for (const auto& [id, text] : std::map<std::int32_t, std::vector<std::string>>{
                 {13, {"%"}},
                 {58, {"back"}},
                 {32, {"*"}},
                 {51, {"Skills"}},
                 {52, {"Devils"}},
                 {65, {"Shortcuts"}},
                 {80, {"Arts"}},
                 {107, {"set %s"}},
                 {108, {"clear %s"}},
                 {158, {"(empty)"}},
                 {185, {"Cost"}},
                 {195, {"free"}},
                 {247, {"allMP"}},
                 {272, {"Second"}},
                 {273, {"%s's skills", "", "", "A heading cannot be used."}},
                 {274, {"both"}},
                 {275, {"%s's slots"}}})
            texts.set(0, id, text);
    }
    void TearDown() override
    {
        press_slot(-1);
        data::key_config() = saved_keys;
        data::game_records().shortcut.edit() = {};
        data::game_records().avalet.edit() = {};
        data::game_records().dvalet.edit() = {};
        camp_test::item_menu_fixture::TearDown();
        unload_tables();
        paths::set_program_folder(L"");
    }

    // The sample record tables, as the program folder holds them.
    static void use_sample_tables(const std::string& folder = {})
    {
        static const std::string shared = make_sample_table_folder("skill_tables");
        paths::set_program_folder(platform::wide_from_utf8(folder.empty() ? shared : folder));
        unload_tables();
    }
    static void unload_tables()
    {
        info::unload_info_tables({});
        info::raceno_table().unload();
        bt_config_unload();
        // The texts too: a table another case read from its own folder must not answer here.
        battle::bt_text_reset();
    }

    // The number key of a slot goes down in this step (-1 lets every one go).
    static void press_slot(int slot)
    {
        DIApplication& di = di_application();
        for (int k = 0; k < 10; ++k)
            di.keyboard_state[DIK_1 + k] = di.keyboard_prev[DIK_1 + k] = 0;
        if (slot >= 0) di.keyboard_state[DIK_1 + slot] = 0x80;
    }

    std::shared_ptr<itemlike_menu_t> open(std::unique_ptr<itemlike_plugin_t> plugin)
    {
        inputter::state_t state;
        if (!open_itemlike_submenu(*opener(), std::move(plugin), state, query_decide_handler)) return nullptr;
        sounds.clear();
        return top<itemlike_menu_t>();
    }
    // The texts of the rows after the caption.
    static std::vector<std::string> texts_of(widget::menu::menu_t& widget)
    {
        std::vector<std::string> out;
        for (const seen_row_t& r : rows(widget))
            out.push_back(r.text);
        out.erase(out.begin());
        return out;
    }
    // The data row at a widget index.
    template <class R> static const R* row_at(widget::menu::menu_t& widget, int index)
    {
        const any::CAny* value = widget.user_data_at(index);
        const item_row_t* row = value ? item_row(*value) : nullptr;
        return row ? dynamic_cast<const R*>(row->first.get()) : nullptr;
    }
    static bool enabled_at(widget::menu::menu_t& widget, int index)
    {
        const any::CAny* value = widget.user_data_at(index);
        const item_row_t* row = value ? item_row(*value) : nullptr;
        return row && row->second;
    }

    std::shared_ptr<skill_io_t> skills = std::make_shared<skill_io_t>();
    data::KEYCFG saved_keys;
};

} // namespace camp_test
