#include "menu/classic/menu.h"

#include "app/settings.h"
#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "base/text.h"
#include "graphics/device/application.h"
#include "graphics/input/di_application.h"
#include "graphics/texture/texture.h"
#include "menu/balloon/balloon.h"
#include "menu/classic/menu_state.h"
#include "menu/layer/input_services.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace classic_menu {

namespace {
struct owner_t {
    state_t s;
    ~owner_t() { s.gone = true; }
};
} // namespace

state_t& state()
{
    static owner_t owner;
    return owner.s;
}

DIApplication* input_layer()
{
    return menu2::input_services().input_layer();
}

int wheel_rest()
{
    DIApplication* di = input_layer();
    return di ? di->mouse_state.wheel_rest : 0;
}

void remove_balloon()
{
    delete state().balloon;
    state().balloon = nullptr;
}

void reset_balloon_countdown()
{
    state().balloon_countdown = double(halvex::app::shell_settings().BalloonTime);
}

} // namespace classic_menu

using classic_menu::state;

namespace {

int picture_width(const D3DTexture* t)
{
    return t ? int(t->image_width) : 0;
}

int picture_height(const D3DTexture* t)
{
    return t ? int(t->image_height) : 0;
}

// The measures belong to the program folder they were read from.
bool metrics_current()
{
    const auto& s = state();
    return s.metrics_read && s.metrics_folder == halvex::paths::program_folder_revision();
}

void read_metrics()
{
    auto& s = state();
    s.metrics_read = true;
    s.metrics_folder = halvex::paths::program_folder_revision();
    std::fill(std::begin(s.metrics), std::end(s.metrics), 0);
    const char* path = ResourcePath(resource_path_table, resource_kind::data, "mainFrame");
    if (!path || !FileExistsWide(to_wide(path).c_str())) return;
    const halvex::file_buffer_t file = halvex::load_file(path);
    // Another size is not this layout: the metrics stay 0, as the appearances' reader of the file
    // says too.
    if (file.size() != sizeof(s.metrics)) {
        log_printf("error: mainFrame size error. %d != %d", int(sizeof(s.metrics)), int(file.size()));
        return;
    }
    for (int i = 0; i < 16; ++i) {
        const auto* b = static_cast<const std::uint8_t*>(file.data()) + i * 4;
        s.metrics[i] =
            int(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24);
    }
}

int canvas_width()
{
    return canvas_metrics().canvas_width;
}

int canvas_height()
{
    return canvas_metrics().canvas_height;
}

} // namespace

const std::vector<CMenu*>& menu_list()
{
    return state().menus;
}

CMenu* focused_menu()
{
    return state().focused;
}

const int* classic_frame_metrics()
{
    if (!metrics_current()) read_metrics();
    return state().metrics;
}

void reset_classic_frame_metrics()
{
    state().metrics_read = false;
}

FontDesc& classic_menu_font()
{
    auto& s = state();
    if (!s.font_set) {
        s.font = default_message_font();
        s.font.logfont.lfHeight = 25;
        s.font_set = true;
    }
    return s.font;
}

CBalloon* menu_help_balloon()
{
    return state().balloon;
}

CMenu::CMenu()
{
    wheel = classic_menu::wheel_rest();
    font_desc = classic_menu_font();
    x = centred;
    y = centred;
    width = centred;
    height = centred;
    auto& s = state();
    if (!metrics_current()) read_metrics();
    s.menus.push_back(this);
}

CMenu::~CMenu()
{
    auto& s = state();
    if (s.gone) return;
    s.menus.erase(std::remove(s.menus.begin(), s.menus.end(), this), s.menus.end());
    CallCallback(20, 0);
    for (D3DTexture*& t : frames) {
        if (t) t->Release();
        t = nullptr;
    }
    if (font) font->Release();
    font = nullptr;
    for (D3DFont* f : row_fonts)
        if (f) f->Release();
    row_fonts.clear();
    rows.clear();
    auto_width = auto_height = 0;
    Layout();
    KillFocus();
    backdrop.reset();
}

bool CMenu::listed(const CMenu* menu)
{
    const auto& menus = state().menus;
    return std::find(menus.begin(), menus.end(), menu) != menus.end();
}

bool CMenu::has_focus() const
{
    return state().focused == this;
}

CMenu* CMenu::Open(CMenu* menu, int y_, int row_height_, callback_t callback_, std::intptr_t user_, DWORD flags_)
{
    if (!menu) return nullptr;
    auto& s = state();
    menu->x = centred;
    menu->y = y_;
    menu->width = centred;
    menu->height = centred;
    menu->row_height = row_height_;
    menu->callback = callback_;
    menu->user = user_;
    menu->flags = flags_ | flag_warp_pointer;
    if ((flags_ & 0x8802) == 0) s.key_lock = true;
    menu->Layout();
    if (menu->CallCallback(0, 0)) {
        delete menu;
        return nullptr;
    }
    for (int i = 0; i < 5; ++i) {
        if (menu->frames[i]) menu->frames[i]->Release();
        menu->frames[i] = s.frames[i];
        if (menu->frames[i]) menu->frames[i]->AddRef();
    }
    menu->SetFont(classic_menu_font());
    menu->Layout();
    return menu;
}

bool CMenu::make_font()
{
    if (font) return true;
    if (FAILED(D3D_CreateFont(font_desc, 0, &font))) font = nullptr;
    return font != nullptr;
}

void CMenu::SetFont(const FontDesc& desc)
{
    font_desc = desc;
    if (font) font->Release();
    font = nullptr;
    make_font();
}

int CMenu::AddItem(const CMenuItem& item)
{
    auto row = std::make_unique<row_t>();
    static_cast<CMenuItem&>(*row) = item;
    row->text_copy = item.text ? item.text : "";
    row->text = item.text ? row->text_copy.c_str() : nullptr;
    row->help_copy = item.help ? item.help : "";
    row->help = item.help ? row->help_copy.c_str() : nullptr;
    row_fonts.push_back(nullptr);
    if (make_font() && row->text) {
        const SIZE size = font->Measure(row->text, nullptr, 0);
        int lines = 1;
        for (const char* p = row->text; *p; ++p)
            if (*p == '\n') ++lines;
        if (lines >= 2) {
            row_height = int((double(lines) + 0.8) * double(font->size));
            lines_per_row = std::max(lines_per_row, lines);
        }
        row->rect = RECT{0, 0, size.cx, row_height};
        auto_width = std::max(auto_width, int(size.cx));
    } else {
        row->rect = RECT{0, 0, 0, row_height};
    }
    auto_height += row_height;
    rows.push_back(std::move(row));
    Layout();
    return int(rows.size()) - 1;
}

void CMenu::Layout()
{
    const int* m = classic_frame_metrics();
    const D3DTexture *edge_v = frames[1], *edge_h = frames[2], *corner = frames[3];
    margin_left = edge_v ? (m[0] ? m[0] : picture_width(edge_v) / 2) : 0;
    margin_right = corner ? (m[0] ? m[0] : margin_left ? margin_left : picture_width(corner) / 2) : 0;
    margin_top = edge_h ? (m[1] ? m[1] : picture_height(edge_h) / 2) : 0;
    margin_bottom = corner ? (m[1] ? m[1] : margin_top ? margin_top : picture_height(corner) / 2) : 0;
    const int w = width != centred ? width : auto_width;
    const int h = height != centred ? height : auto_height;
    int left = x != centred ? x : (canvas_width() - w) / 2;
    int top = y != centred ? y : (canvas_height() - h) / 2;
    if (left + w + margin_left > canvas_width()) left = canvas_width() - w - margin_left;
    if (top + h + margin_top > canvas_height()) top = canvas_height() - h - margin_top;
    left = std::max(left, margin_left);
    top = std::max(top, margin_top);
    inner = RECT{left, top, left + w, top + h};
    outer = RECT{left - margin_left, top - margin_top, left + w + margin_left, top + h + margin_top};
}

void CMenu::SetFocus()
{
    auto& s = state();
    CMenu* old = s.focused;
    if (old != this) {
        if (old && !old->CallCallback(21, std::intptr_t(this)) && listed(old)) old->CallCallback(14, -1);
        if (!listed(this)) return;
        s.focused = this;
        // A menu taking the focus starts its highlight's pulse afresh, not where the last one left it.
        s.highlight_time = 0.0;
        // The callbacks may close this menu: nothing of it is touched after that.
        if (!CallCallback(22, current) && listed(this)) CallCallback(14, current);
        if (!listed(this)) return;
    }
    classic_menu::remove_balloon();
    flags |= flag_warp_pointer;
    wheel = classic_menu::wheel_rest();
}

void CMenu::KillFocus()
{
    auto& s = state();
    if (s.focused != this) return;
    s.focused = nullptr;
    wheel = classic_menu::wheel_rest();
    for (auto it = s.menus.rbegin(); it != s.menus.rend(); ++it) {
        CMenu* m = *it;
        if (m != this && !m->rows.empty() && !(m->flags & (flag_inactive | flag_hidden | flag_closing))) {
            m->SetFocus();
            break;
        }
    }
    classic_menu::remove_balloon();
}

int CMenu::CallCallback(int message, std::intptr_t argument)
{
    return callback ? callback(this, message, argument, user) : 0;
}

CMenuItem& CMenu::GetItem(int index)
{
    return *ItemAt(index < 0 ? current : index);
}

CMenuItem* CMenu::ItemAt(int index)
{
    if (index < 0 || index >= int(rows.size())) throw std::out_of_range("CMenu: no row " + std::to_string(index));
    return rows[std::size_t(index)].get();
}

int CMenu::GetItemRect(RECT* out, int index)
{
    if (index < 0) index = current;
    if (!out || index < 0 || index >= int(rows.size())) return 0;
    const int top = inner.top + index * row_height - scroll;
    *out = RECT{inner.left, std::max(top, int(inner.top)), inner.right, std::min(top + row_height, int(inner.bottom))};
    return 1;
}

bool CMenu::row_enabled(int index) const
{
    return index >= 0 && index < int(rows.size()) && !(rows[std::size_t(index)]->flags & CMenuItem::flag_disabled);
}

bool CMenu::row_confirmable(int index) const
{
    return row_enabled(index) && !(rows[std::size_t(index)]->flags & CMenuItem::flag_no_confirm);
}

void CMenu::clamp_scroll()
{
    scroll = std::max(0, std::min(scroll, auto_height - int(inner.bottom - inner.top)));
}

int AllMenusHidden()
{
    for (const CMenu* m : state().menus)
        if (!(m->flags & CMenu::flag_hidden)) return 0;
    return 1;
}

void LoadMenuFrames(const char* path)
{
    auto& s = state();
    const std::string given = path ? path : "";
    const std::size_t dot = given.find_last_of('.');
    const std::size_t slash = given.find_last_of("\\/");
    const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = has_ext ? given.substr(0, dot) : given;
    const std::string ext = has_ext ? given.substr(dot) : "";
    // The frame's measures describe these pictures: read them again with the new ones.
    s.metrics_read = false;
    for (int i = 0; i < 5; ++i) {
        if (s.frames[i]) s.frames[i]->Release();
        s.frames[i] = nullptr;
        const std::string name = stem + std::to_string(i) + ext;
        const char* file = ResourcePath(resource_path_table, resource_kind::file, name.c_str());
        if (!file) continue;
        const std::string copy = file;
        if (!FileExistsWide(to_wide(copy).c_str())) continue; // its part stays undrawn
        // Menu pictures keep their full size whatever the texture quality setting.
        std::lock_guard lock(texture_list_lock());
        const int saved = texture_downscale;
        texture_downscale = 1;
        if (FAILED(D3D_LoadTexture(copy.c_str(), &s.frames[i]))) s.frames[i] = nullptr;
        texture_downscale = std::max(saved, 1);
    }
}

void ReleaseMenuFrames()
{
    for (D3DTexture*& t : state().frames) {
        if (t) t->Release();
        t = nullptr;
    }
}
