#include "camp/keycfg/key_callbacks.h"

#include "app/settings.h"
#include "base/log.h"
#include "battle/camp_io/io.h"
#include "battle/text/bt_text.h"
#include "camp/keycfg/pad_key_text.h"
#include "graphics/input/di_application.h"
#include "hvlib/any.h"
#include "menu/layer/grid_menu.h"
#include "menu/widget/menu.h"

#include <array>

namespace halvex::camp {

namespace {

using data::KEYCFG;

constexpr std::int32_t never = -1;
constexpr std::array<key_target_t, 32> targets = {{
    {2, never},          {3, never},          {51, key_mode_pad},  {50, key_mode_pad},  {53, key_mode_pad},
    {52, key_mode_pad},  {54, key_mode_pad},  {57, key_mode_pad},  {56, key_mode_pad},  {55, key_mode_pad},
    {1, never},          {4, never},          {5, never},          {14, never},         {6, never},
    {7, never},          {8, never},          {9, never},          {10, never},         {11, never},
    {12, never},         {13, never},         {100, key_mode_pad}, {101, key_mode_pad}, {102, key_mode_pad},
    {103, key_mode_pad}, {104, key_mode_pad}, {105, key_mode_pad}, {106, key_mode_pad}, {107, key_mode_pad},
    {108, key_mode_pad}, {109, key_mode_pad},
}};

std::string text_of(int group, std::int32_t id)
{
    return battle::bt_text_get(group, id).str();
}

} // namespace

std::span<const key_target_t> key_target_table()
{
    return targets;
}

std::string key_target_keys(const KEYCFG& config, std::int32_t mode, std::int32_t input)
{
    const std::string names = data::key_name_text_all(config, mode, input).str();
    if (names.empty()) return text_of(0, key_target_text::unbound);
    if (mode != key_mode_keyboard && app::pad_selection() != -1) return pad_key_text(names);
    return names;
}

void kc_targets_fill_t::operator()(widget::menu::menu_t& widget, layout_pair_t&) const
{
    const KEYCFG& config = config_ ? *config_ : data::key_config();
    if (mode_ != key_mode_keyboard && mode_ != key_mode_pad)
        log_printf("kc_targets_fill_t: warning: mode %d is neither the keyboard's (1) nor the pad's (2); its commands "
                   "show no keys\r\n",
                   int(mode_));
    widget.set_icon_image("battle\\bt_icons16");
    // Key names may carry glyph and colour tags.
    widget.set_markup(true);
    widget.set_two_column_titles(text_of(0, keyboard_ ? key_target_text::keyboard : key_target_text::pad), "");
    for (const key_target_t& target : targets) {
        if (target.left_out_in == mode_) continue;
        widget.add_two_column_row(text_of(key_target_text::command_group, target.input),
                                  key_target_keys(config, mode_, target.input), any::CAny(std::int64_t(target.input)),
                                  0xFFFFFFFF, 0);
    }
    widget.add_two_column_row(text_of(0, key_target_text::reset), "", any::CAny(key_target_row::reset), 0xFFFFFFFF, 0);
    if (menu_->io && menu_->io->in_dungeon())
        widget.make_button(any::CAny(key_target_row::cancel));
    else
        widget.add_two_column_row(text_of(0, key_target_text::cancel), "", any::CAny(key_target_row::cancel),
                                  0xFFFFFFFF, 0);
}

void kc_focus_callback_t::operator()() const
{
    const auto menu = menu_.lock();
    if (!menu) return;
    menu->refresh_focus();
    if (app::shell_settings().CursorAutoMove && menu->widget) menu->widget->grid()->RequestMouseMove();
}

bool read_key_binding(const KEYCFG& config, key_member_id_t id, std::uint8_t& key)
{
    if (keyboard_members::read_member(config, id, key)) return true;
    if (id.input < 100 || id.input > 109 || id.slot != 0) return false;
    key = config.numbered[std::size_t(id.input - 100)].key;
    return true;
}

void clear_key_binding(KEYCFG& config, key_member_id_t id)
{
    if (id.input >= 50 && id.input <= 57 && id.slot == 0) config.fixed_keys[std::size_t(id.input - 50)] = 0;
    keyboard_members::clear_first(config, id);
    visit_key_members(config, [&](const key_member_t<KEYCFG>& m) {
        if (m.block == key_block_t::second || m.block == key_block_t::numbered)
            m.entry->key = m.id == id ? 0 : std::uint8_t(normalize_modifier_key(m.entry->key));
        return false;
    });
}

std::function<void()> forward_refresh_layout(std::weak_ptr<menu_node_t> menu)
{
    return [menu = std::move(menu)] {
        if (const auto m = menu.lock()) m->refresh_layout();
    };
}

} // namespace halvex::camp
