#pragma once
// A headless camp that opens the key configuration's command list over the program's key
// configuration (the defaults, restored afterwards), with the list's texts in English (keys by
// name, pad buttons by letter and their full-width rewrites).
#include "../system/camp_fixture.h"
#include "battle/text/bt_text.h"
#include "camp/config/key_config_menu.h"
#include "camp/keycfg/key_callbacks.h"

#include <string>
#include <vector>

namespace keycfg_test {

using namespace camp_test;

// A camp inside the dungeon: the key target list closes through its corner button there.
struct dungeon_io_t : camp_io_t {
    bool in_dungeon() override { return true; }
};

struct row_t {
    std::int64_t value;
    std::string left, right;
    bool operator==(const row_t&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const row_t& r)
{
    return out << "{" << r.value << ", \"" << r.left << "\", \"" << r.right << "\"}";
}

inline std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

class key_target_fixture : public camp_fixture {
protected:
    void SetUp() override
    {
        camp_fixture::SetUp();
        saved_keys = data::key_config();
        data::key_config() = data::KEYCFG::make_defaults();
        data::key_config().reset_bindings();
        saved_settings = app::shell_settings();
        app::set_pad_selection(-1);
        texts = battle::bt_text_table_t::sample();
        texts.set(0, 25, {"(none)"});
        texts.set(0, 58, {"Back"});
        texts.set(0, 84, {"Keyboard"});
        texts.set(0, 85, {"Game pad"});
        texts.set(0, 87, {"Restore defaults"});
        for (const auto& [id, name] : command_names())
            texts.set(4, id, {name});
        for (const auto& [code, name] : std::vector<std::pair<int, const char*>>{
                 {DIK_RETURN, "Enter"}, {DIK_SPACE, "Space"}, {DIK_LSHIFT, "Shift"}, {DIK_LCONTROL, "Ctrl"},
                 {DIK_TAB, "Tab"},      {DIK_C, "C"},         {DIK_HOME, "Home"},    {DIK_END, "End"},
                 {DIK_PRIOR, "PgUp"},   {DIK_NEXT, "PgDn"},   {DIK_X, "X"},          {DIK_INSERT, "Ins"},
                 {DIK_DELETE, "Del"},   {DIK_Z, "Z"},         {DIK_LEFT, "Left"},    {DIK_UP, "Up"},
                 {DIK_RIGHT, "Right"},  {DIK_DOWN, "Down"},   {DIK_1, "1"},          {DIK_2, "2"},
                 {DIK_3, "3"},          {DIK_4, "4"},         {DIK_5, "5"},          {DIK_6, "6"},
                 {DIK_7, "7"},          {DIK_8, "8"},         {DIK_9, "9"},          {DIK_0, "0"}})
            texts.set(5, code, {name});
        const char* pads[] = {"A", "B", "X", "Y", "LB", "RB", "Back", "Start"};
        const char* wide[] = {"(A)", "(B)", "(X)", "(Y)", "(LB)", "(RB)", "(Back)", "(Start)"};
        for (int i = 0; i < 8; ++i) {
            texts.set(6, i, {pads[i]});
            texts.set(7, i, {wide[i]});
        }
        battle::set_bt_text_source(&texts);
    }
    void TearDown() override
    {
        menu.reset();
        app::set_pad_selection(-1);
        app::shell_settings() = saved_settings;
        data::key_config() = saved_keys;
        camp_fixture::TearDown();
        battle::set_bt_text_source(nullptr);
    }

    static std::vector<std::pair<std::int32_t, std::string>> command_names()
    {
        std::vector<std::pair<std::int32_t, std::string>> names = {
            {1, "Stay (hold)"}, {2, "Confirm"},    {3, "Stay"},       {4, "Diagonal"}, {5, "Turn"},
            {6, "Menu"},        {7, "Radar back"}, {8, "Radar next"}, {9, "Log back"}, {10, "Log next"},
            {11, "Skill 1"},    {12, "Skill 2"},   {13, "Skill 3"},   {14, "Switch"},  {50, "Left"},
            {51, "Up"},         {52, "Right"},     {53, "Down"},      {54, "Up-left"}, {55, "Up-right"},
            {56, "Down-right"}, {57, "Down-left"}};
        for (int k = 0; k < 10; ++k)
            names.emplace_back(100 + k, "Shortcut " + std::to_string(k + 1));
        return names;
    }

    // Opens the command list as the camp's only menu.
    std::shared_ptr<kc_targets_menu_t> open_targets(std::int32_t mode)
    {
        if (!running_system()) {
            facility->open = [](system_t&) {};
            start_camp(0, 0);
        }
        system_t* system = running_system();
        EXPECT_TRUE(system);
        if (!system) return nullptr;
        menu = make_pre_shared_object<kc_targets_menu_t>(system, path_t{}, mode);
        return menu;
    }

    std::vector<row_t> rows()
    {
        std::vector<row_t> out;
        if (!menu || !menu->widget) return out;
        menu->widget->for_each_row([&](any::CAny& value, menu2::CMenu2Item& item, menu2::CMenu2Item* second) {
            out.push_back({value.int64_value(), trimmed(item.text), second ? trimmed(second->text) : "-"});
            return true;
        });
        return out;
    }
    std::string header()
    {
        const menu2::CMenu2Item* item = menu && menu->widget ? menu->widget->grid()->ColumnHeader(0) : nullptr;
        return item ? trimmed(item->text) : "";
    }

    data::KEYCFG saved_keys;
    battle::bt_text_table_t texts;
    app::shell_settings_t saved_settings;
    std::shared_ptr<kc_targets_menu_t> menu;
};

} // namespace keycfg_test
