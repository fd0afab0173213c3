// Building the save and load menus: the fonts, pictures and widgets, the pages and their slot
// records, and the newest saves.
#include "system/slots/slot_menu.h"

#include "base/log.h"
#include "menu/layer/shared_font.h"
#include "menu/layer/widgets.h"
#include "script/scenario/scenario_state.h"
#include "system/save/save_data.h"
#include "system/save/slot_menu.h"
#include "system/save/thumbnail.h"
#include "system/slots/slot_texts.h"

#include <cmath>

namespace halvex::system {
namespace {

using namespace slot_texts;

int live_menus = 0;

constexpr D3DCOLOR white = 0xFFFFFFFF;
constexpr D3DCOLOR lit = 0xFF7FF4FF;
constexpr D3DCOLOR grey = 0xFF808080;
constexpr int page_rows = 5;
constexpr int page_columns = 2;

bool sjis_lead_byte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

float text_width(D3DFont* font, const std::string& text)
{
    return font && !text.empty() ? float(font->Measure(text.data(), text.data() + text.size(), 0).cx) : 0.0f;
}

float text_height(D3DFont* font, const std::string& text)
{
    if (!font) return 0;
    if (text.empty()) return float(font->size);
    return float(font->Measure(text.data(), text.data() + text.size(), 0).cy);
}

// An item that cannot be chosen still takes the cursor; deciding on it decides on no cell.
menu2::CMenu2Item list_item(const char* text, int id, D3DCOLOR colour, bool choosable)
{
    menu2::CMenu2Item item(choosable ? 0 : menu2::CMenu2Item::flag_decide_without_cell, text, colour);
    item.SetUserInt(id);
    // The colour stays under the cursor.
    item.colours[1] = item.colours[0];
    return item;
}

bool flag_allows(int kind)
{
    return script::scenario().flags[kind == 0 ? script::LoadEnable : script::SaveEnable] != 0;
}

} // namespace

std::string fit_slot_caption(const std::string& text, D3DFont* font, float limit)
{
    if (!font) return text;
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < text.size();) {
        i += sjis_lead_byte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        ends.push_back(i);
    }
    std::size_t keep = ends.size();
    while (keep > 0) {
        const std::size_t length = ends[keep - 1];
        if (float(font->Measure(text.data(), text.data() + length, 0).cx) <= limit) break;
        --keep;
    }
    return text.substr(0, keep ? ends[keep - 1] : 0);
}

int live_save_load_menus()
{
    return live_menus;
}

save_load_menu2_t::save_load_menu2_t(int group, int origin, int kind, int option, int start_page, int last_user_page)
    : save_load_menu_t(group), kind_(kind), writes_(kind == kind_save || kind == 4),
      other_product_(kind == kind_import || kind == 4), origin_(origin), option_(option),
      path_kind_(other_product_ ? 2 : 1), interrupt_slots_(other_product_ ? 0 : 1),
      page_count_(writes_ ? 10 : 10 + 1 + (interrupt_slots_ + 9) / 10), start_page_(start_page),
      last_user_page_(last_user_page), layout_(slot_layout_t::current_screen(), page_count_)
{
    ++live_menus;
}

save_load_menu2_t::~save_load_menu2_t()
{
    detach(menu_.get());
    detach(panel_.get());
    detach(mode_menu_.get());
    detach(command_menu_.get());
    for (const auto& page : pages_)
        detach(page.get());
    pages_.clear();
    --live_menus;
}

void save_load_menu2_t::detach(menu2::CMenu2* widget)
{
    // A widget kept alive by a running callback must not call back into this menu.
    if (!widget) return;
    widget->pre_filter = nullptr;
    widget->on_advance = nullptr;
    widget->on_cursor_moved = nullptr;
    widget->draw_item = nullptr;
    widget->post_draw = nullptr;
    if (widget != menu_.get()) widget->on_result = nullptr;
    widget->SetVisible(false);
    widget->SetActive(false);
}

bool save_load_menu2_t::read_slot_header(int slot, save_slot_entry_t& entry) const
{
    if (slot >= 0 && slot < slot_count) {
        entry = slot_entry(slot);
        return entry.used;
    }
    entry = save_slot_entry_t{};
    save_data_t fresh;
    save_header_init(fresh);
    entry.header = fresh.header;
    return false;
}

const save_load_menu2_t::slot_record_t* save_load_menu2_t::record(int slot) const
{
    const auto it = records_.find(slot);
    return it == records_.end() ? nullptr : &it->second;
}

const save_load_menu2_t::slot_record_t* save_load_menu2_t::record_at(menu2::CMenu2& page,
                                                                     const menu2::cell_t& cell) const
{
    if (cell.column < 0 || cell.row < 0) return nullptr;
    const menu2::CMenu2Item* item = page.FindItemAt(cell);
    return item ? record(item->GetUserInt()) : nullptr;
}

menu2::CMenu2* save_load_menu2_t::page_menu(int page) const
{
    return page >= 0 && page < int(pages_.size()) ? pages_[std::size_t(page)].get() : nullptr;
}

void save_load_menu2_t::set_mode(const menu2::cell_t* cursor)
{
    key_latches_.fill(1);
    load_slot_table(false);
    update_save_slot_list(nullptr);

    // Face 2 on every system this runs on (the older faces were for systems before Vista).
    const auto font = [](int size) { return get_shared_font(size, 2, 0, 0, 1.0f); };
    fonts_[font_number] = font(layout_.number_font);
    fonts_[font_caption] = font(layout_.caption_font);
    fonts_[font_thumbnail_caption] = font(layout_.thumbnail_caption_font);
    fonts_[font_date] = font(layout_.date_font);
    fonts_[font_label] = font(layout_.label_font);
    fonts_[font_prompt] = font(layout_.prompt_font);
    load_pictures();

    menu2::CWidgets* root = menu2::LiveWidgetRoot();
    // The panel: the frame behind the pages, the title, the prompt and the bin.
    panel_ = menu2::CMenu2::Create({float(layout_.panel_x), float(layout_.panel_y)},
                                   {float(layout_.panel_width), float(layout_.panel_height)});
    if (root) root->JoinGroup(panel_.get(), menu_.get());
    panel_->SetFont(layout_.tab_font, 1.0f);
    panel_->scroll_bars_shown = panel_->arrows_shown = false;
    panel_->cursor_active = false;
    panel_->post_draw = [this](const menu2::CMenu2&, bool stencil_only) { draw_panel(stencil_only); };
    panel_->SetActive(false);
    float frame_left = 0, frame_right = 0;
    if (const auto& frame = panel_->GetFrameAppearance()) {
        const auto margins = frame->GetFrameMargins();
        frame_left = margins[0];
        frame_right = margins[2];
    }
    title_ = layout_.title(title_picture_ ? float(title_picture_->image_width) : 0,
                           title_picture_ ? float(title_picture_->image_height) : 0, frame_left, frame_right);

    // The mode menu.
    can_switch_ = (kind_ == kind_load || kind_ == kind_save) && group_ != 0 && flag_allows(kind_ == kind_save ? 0 : 1);
    mode_menu_ = menu2::CMenu2::Create({float(layout_.mode_x), float(title_.mode_y)},
                                       {menu2::CMenu2::automatic, menu2::CMenu2::automatic});
    if (root) root->JoinGroup(mode_menu_.get(), menu_.get());
    mode_menu_->SetFont(layout_.list_font, 1.0f);
    mode_menu_->scroll_bars_shown = mode_menu_->arrows_shown = false;
    {
        const bool saving = writes_;
        const auto mode_colour = [&](bool own) { return own ? lit : can_switch_ ? white : grey; };
        mode_menu_->AddItem(list_item(save_label, kind_save, mode_colour(saving), can_switch_));
        mode_menu_->AddItem(list_item(load_label, kind_load, mode_colour(!saving), can_switch_));
        mode_menu_->AddItem(list_item(back_label, mode_back, white, true));
        mode_menu_->SetCursor(0, can_switch_ ? (saving ? 1 : 0) : 2, false);
    }
    mode_menu_->on_result = [this](menu2::CMenu2&, bool decided, const menu2::cell_t* cell, bool) {
        decide_mode_menu(decided, cell);
    };
    mode_menu_->pre_filter = [this](menu2::CMenu2&, menu2::Input_ID id, bool repeat, bool keep, bool) {
        return filter_mode_menu_input(id, repeat, keep);
    };
    mode_menu_->post_draw = [this](const menu2::CMenu2& m, bool stencil_only) {
        if (!stencil_only) draw_dragged_slot(m);
    };

    // The command menu, for the program's own saves.
    if (!other_product_) {
        command_menu_ = menu2::CMenu2::Create({float(layout_.command_x), float(layout_.command_y)},
                                              {menu2::CMenu2::automatic, menu2::CMenu2::automatic});
        if (root) root->JoinGroup(command_menu_.get(), menu_.get());
        command_menu_->SetFont(layout_.list_font, 1.0f);
        command_menu_->scroll_bars_shown = command_menu_->arrows_shown = false;
        command_menu_->AddItem(list_item(copy_label, command_copy, white, true));
        command_menu_->AddItem(list_item(move_label, command_move, white, true));
        command_menu_->AddItem(list_item(delete_label, command_delete, white, true));
        command_menu_->on_result = [this](menu2::CMenu2&, bool decided, const menu2::cell_t* cell, bool) {
            decide_command_menu(decided, cell);
        };
        command_menu_->pre_filter = [this](menu2::CMenu2&, menu2::Input_ID id, bool repeat, bool keep, bool) {
            return filter_command_menu_input(id, repeat, keep);
        };
        command_menu_->draw_item = [this](const menu2::CMenu2& m, const menu2::CMenu2Item::SDrawParam& p) {
            draw_command_item(m, p);
        };
        command_menu_->post_draw = [this](const menu2::CMenu2& m, bool stencil_only) {
            if (!stencil_only) draw_dragged_slot(m);
        };
    }

    // The tab bar: the layer's widget of this menu.
    menu2::CMenu2& tabs = *menu_;
    tabs.SetPosition(layout_.tabs_x, layout_.tabs_y);
    tabs.SetSize({float(layout_.tabs_width), float(layout_.tab_height)});
    tabs.SetFont(layout_.tab_font, 1.0f);
    tabs.frame_shown = tabs.scroll_bars_shown = tabs.arrows_shown = false;
    tabs.SetColumnCount(unsigned(page_count_));
    tabs.SetCellSize({float(layout_.tab_width), float(layout_.tab_height)});
    tab_count_ = 0;
    for (int page = 0; page < page_count_; ++page) {
        std::string label = page < 10 ? std::to_string(page + 1) : page == 10 ? "Auto" : interrupt_label;
        if (page > 10 && first_interrupt_tab_ < 0) first_interrupt_tab_ = page;
        menu2::CMenu2Item item = list_item(label.c_str(), page, white, true);
        tabs.SetEditingColumn(page);
        tabs.AddItem(std::move(item));
        ++tab_count_;
    }
    tabs.SetEditingColumn(0);
    tabs.on_cursor_moved = [this](menu2::CMenu2&, const menu2::cell_t& cell) { on_tab_cursor_moved(cell); };
    tabs.on_advance = [this](menu2::CMenu2&, double seconds) { advance(seconds); };
    tabs.pre_filter = [this](menu2::CMenu2&, menu2::Input_ID id, bool repeat, bool keep, bool) {
        return filter_tab_input(id, repeat, keep);
    };
    tabs.draw_item = [this](const menu2::CMenu2& m, const menu2::CMenu2Item::SDrawParam& p) { draw_tab_item(m, p); };
    tabs.post_draw = [this](const menu2::CMenu2& m, bool stencil_only) {
        if (!stencil_only) draw_dragged_slot(m);
    };

    // The start page.
    const bool given = start_page_ >= 0 && start_page_ < tab_count_;
    const int newest_page = mark_newest_slots();
    int page = given ? start_page_ : newest_page;
    if (page > page_count_ - 1) page = page_count_ - 1;
    menu2::CMenu2& shown = select_page(page);
    if (!given) {
        tabs.SetCursor(page, 0, false);
        focus(&tabs, true);
    }
    if (cursor) shown.SetCursor(*cursor, false);
    prompt_ = prompt();
    if (given) focus(mode_menu_.get(), true);
}

int save_load_menu2_t::mark_newest_slots()
{
    newest_slot_ = newest_auto_slot_ = -1;
    int page = 0;
    std::uint64_t best = 0;
    save_slot_entry_t entry;
    const auto visit = [&](int slot, int slot_page) {
        if (read_slot_header(slot, entry) && entry.time > best) {
            best = entry.time;
            newest_slot_ = slot;
            page = slot_page;
        }
    };
    for (int slot = 1; slot < user_slot_end; ++slot)
        visit(slot, slot / 10);
    for (int slot = interrupt_slot; slot < interrupt_slot + interrupt_slots_; ++slot)
        visit(slot, 10 + 1 + (slot - interrupt_slot) / 10);
    best = 0;
    for (int slot = first_auto_slot; slot < first_auto_slot + auto_slots_; ++slot) {
        if (read_slot_header(slot, entry) && entry.time > best) {
            best = entry.time;
            newest_auto_slot_ = slot;
        }
    }
    return page;
}

menu2::CMenu2& save_load_menu2_t::select_page(int page)
{
    if (page == current_page_ || page < 0 || page >= page_count_) {
        menu2::CMenu2* current = page_menu(current_page_);
        return current ? *current : *menu_;
    }
    if (menu2::CMenu2* old = page_menu(current_page_)) {
        old->SetVisible(false);
        old->SetActive(false);
        colour_tab(current_page_, white);
    }
    current_page_ = page;
    if (page < 10) last_user_page_ = page;
    if (pages_.size() < std::size_t(page_count_)) pages_.resize(std::size_t(page_count_));
    std::shared_ptr<menu2::CMenu2>& made = pages_[std::size_t(page)];
    menu2::CWidgets* root = menu2::LiveWidgetRoot();
    // A new widget stands first; the focus stays where it was unless that was the old page.
    menu2::CWidget* focused = root ? root->FrontWidget() : nullptr;
    if (!made) {
        made = menu2::CMenu2::Create({layout_.grid_x, layout_.grid_y},
                                     {float(layout_.grid_width), float(layout_.grid_height)},
                                     [this, page](menu2::CMenu2&, bool decided, const menu2::cell_t* cell, bool) {
                                         decide_page(page, decided, cell);
                                     });
        menu2::CMenu2& m = *made;
        m.pre_filter = [this, page](menu2::CMenu2&, menu2::Input_ID id, bool repeat, bool keep, bool) {
            return filter_page_input(page, id, repeat, keep);
        };
        m.post_draw = [this](const menu2::CMenu2& menu, bool stencil_only) {
            if (!stencil_only) draw_dragged_slot(menu);
        };
        m.draw_item = [this](const menu2::CMenu2&, const menu2::CMenu2Item::SDrawParam& p) { draw_slot_item(p); };
        // One group with the rest of the menu: the focus moves inside it.
        if (root) root->JoinGroup(&m, menu_.get());
        m.frame_shown = m.scroll_bars_shown = m.arrows_shown = false;
        m.SetColumnCount(page_columns);
        m.SetCellSize({float(layout_.cell_width), float(layout_.cell_height)});
        m.SetFont(layout_.number_font, 1.0f);
        for (int column = 0; column < page_columns; ++column) {
            m.SetEditingColumn(column);
            for (int row = 0; row < page_rows; ++row) {
                const int slot = 10 * page + column * page_rows + row;
                const int badge = slot == 0                                           ? badge_quick
                                  : slot == newest_slot_ || slot == newest_auto_slot_ ? badge_new
                                                                                      : badge_plain;
                build_slot_record(m, slot, badge);
            }
        }
        m.SetEditingColumn(0);
    }
    made->SetVisible(true);
    made->SetActive(true);
    if (focused && focused != made.get() && focused->IsActive()) root->Focus(focused);
    colour_tab(page, lit);
    return *made;
}

void save_load_menu2_t::colour_tab(int page, D3DCOLOR colour)
{
    menu2::CMenu2Item* tab = page >= 0 ? menu_->GetItemAt(page, 0) : nullptr;
    if (!tab) return;
    tab->colours[0] = tab->colours[1] = colour;
    tab->Touch();
}

void save_load_menu2_t::build_slot_record(menu2::CMenu2& page, int slot, int badge)
{
    save_slot_entry_t entry;
    bool used = read_slot_header(slot, entry);
    if (other_product_) {
        if (slot >= first_auto_slot && slot < auto_slot_end) used = used && slot <= first_auto_slot - 1 + auto_slots_;
        if (slot == interrupt_slot) used = used && interrupt_slots_ >= 1;
    }
    slot_record_t& r = records_[slot];
    r = slot_record_t{};
    r.used = used;
    r.badge = badge;
    r.slot = slot;
    const int mode = command_mode_;
    bool shown = true;
    if (used) {
        texture_from_memory_t picture;
        bool mosaic = false;
        std::string caption;
        if (load_slot_thumbnail(path_kind_, slot, picture, mosaic, caption) == thumbnail_loaded && picture.texture) {
            r.thumbnail = texture_ref(picture.texture, smart_ptr::releaser_t{});
            r.mosaic = mosaic;
            if (!caption.empty())
                r.texts[text_thumbnail_caption].text =
                    fit_slot_caption(caption, fonts_[font_thumbnail_caption].get(), layout_.thumbnail_caption_limit());
        }
        r.texts[text_date].text = slot_date_time_text(entry.time);
        switch (mode) {
        case command_none: r.enabled = slot_enabled(slot, entry); break;
        case command_copy: r.enabled = slot < interrupt_slot; break;
        case command_delete: r.enabled = slot < user_slot_end || slot == interrupt_slot; break;
        default: r.enabled = slot < user_slot_end; break;
        }
        r.texts[text_caption].text = entry.header.caption;
    } else {
        shown = other_product_
                    ? slot < user_slot_end || (slot >= first_auto_slot && slot < first_auto_slot + auto_slots_) ||
                          (slot >= interrupt_slot && slot < interrupt_slot + interrupt_slots_)
                    : slot <= interrupt_slot;
        if (shown) {
            r.enabled = mode == command_none                                         ? slot_enabled(slot, entry)
                        : mode == command_copy_target || mode == command_move_target ? slot < user_slot_end
                                                                                     : false;
            r.texts[text_caption].text = empty_slot_text;
        }
    }
    if (shown) {
        if (badge == badge_quick) r.badge_picture = quick_picture_;
        if (badge == badge_new) r.badge_picture = new_picture_;
        if (!r.badge_picture) {
            static const char* const labels[] = {nullptr, nullptr, auto_label, interrupt_label, "Quick", "New"};
            if (badge >= 0 && badge <= badge_new && labels[badge]) r.texts[text_label].text = labels[badge];
        }
        char number[12];
        std::snprintf(number, sizeof number, "%03d", slot_file_number(slot));
        r.texts[text_number].text = number;

        const float M = layout_.margin, m = layout_.m, W = float(layout_.cell_width), H = float(layout_.cell_height);
        const int r15 = layout_.R(15), r12 = layout_.R(12);
        r.texts[text_number].x = M;
        r.texts[text_number].y = 2 * M - float(r15 - r12) + 1.5f * m;
        r.texts[text_caption].x = M + 30 * m;
        r.texts[text_caption].y = 2 * M;
        r.texts[text_thumbnail_caption].x = M + 12 * m;
        r.texts[text_thumbnail_caption].y = 2.75f * m + ((H - M) - 2 * M) * 0.5f;
        D3DFont* date_font = fonts_[font_date].get();
        const std::string& date = r.texts[text_date].text;
        r.texts[text_date].x = (W - float(layout_.thumbnail_width) - 2 * M) - text_width(date_font, date);
        r.texts[text_date].y = (H - M) - text_height(date_font, date) + 7 * m;
        const std::string& label = r.texts[text_label].text;
        r.texts[text_label].x = M + float(r15) * 0.5f;
        r.texts[text_label].y =
            (H - M) - text_height(fonts_[font_label].get(), label) + float(r15 - r12) + (m - 1) * 2.5f;
        if (!r.thumbnail) r.thumbnail = empty_thumbnail();
    }

    const D3DCOLOR colour = r.enabled ? white : grey;
    menu2::CMenu2Item item(r.enabled ? 0 : menu2::CMenu2Item::flag_decide_without_cell, r.texts[text_caption].text,
                           colour);
    item.colours[1] = colour;
    item.SetUserInt(slot);
    page.AddItem(std::move(item));
}

bool save_menu_t::slot_enabled(int slot, const save_slot_entry_t&) const
{
    return slot < user_slot_end;
}

bool load_menu_t::slot_enabled(int slot, const save_slot_entry_t& entry) const
{
    return entry.used && slot <= interrupt_slot;
}

} // namespace halvex::system
