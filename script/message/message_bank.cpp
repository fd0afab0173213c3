#include "script/message/message_bank.h"

#include "app/settings.h"
#include "base/clock.h"
#include "base/file.h"
#include "base/path.h"
#include "graphics/device/application.h"
#include "graphics/input/di_application.h"
#include "graphics/plane/plane.h"
#include "graphics/texture/texture.h"
#include "script/message/message_font.h"
#include "script/message/message_log.h"
#include "script/message/message_window.h"
#include "script/scenario/scenario_state.h"
#include "sprite/sprite/sprite.h"
#include "sprite/sprite/sprite_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace halvex::script {

namespace {

MessageBank banks[2];

struct cached_font_t {
    D3DFont* font = nullptr;
    double last_use = 0.0;
};
std::vector<cached_font_t> font_cache;

// Whether the default frame sprite exists: tested once per run.
int default_frame_known = -1;

// What PreloadMessagePictures holds until the window takes its own references.
struct preloaded_t {
    SpriteData* frame = nullptr;
    D3DTexture* background = nullptr;
} preloaded;

template <class T> void release(T*& p)
{
    if (p) p->Release();
    p = nullptr;
}

void destroy(ISprite*& sprite)
{
    delete sprite;
    sprite = nullptr;
}

void compute_geometry(MessageBank& bank, int index)
{
    const RECT canvas = canvas_rect();
    const int lh = message_line_height();
    const int P = message_line_pitch();
    const int L = (1280 - 28 * lh) / 2;
    const int Y = index == 0 ? int(canvas.bottom) : int(canvas.top) + 4 * P + P / 2 + 3 * lh - lh / 2;
    bank.origin_x = canvas.left;
    bank.origin_y = Y;
    bank.points[0] = {L + 29 * lh, LONG(Y - P / 2 + 2 * canvas_scale())};
    bank.points[1] = {L, Y - P / 2 - 4 * P + lh / 2};
    bank.points[2] = {L, Y - P / 2 - 3 * P};
    if (!bank.frame) return;
    POINT anchors[4];
    const int count = frame_anchor_points(bank.frame, anchors);
    const double scale = canvas_scale();
    for (int k = 0; k < count && k < 4; ++k) {
        LONG x = LONG(anchors[k].x * scale);
        if (k == 0 || k == 3) x += canvas.left;
        LONG y = LONG(anchors[k].y * scale + Y);
        if (k == 1) y += int(message_font_size() * -1.1) / 2;
        bank.points[k] = {x, y};
    }
}

bool frame_sprite_exists(const std::string& name)
{
    const char* path = ResourcePath(resource_path_table, 6, name.c_str());
    return path && FileExists(path);
}

} // namespace

MessageBank& message_bank(int index)
{
    return banks[index ? 1 : 0];
}

MessageBank& current_bank()
{
    return message_bank(current_bank_index());
}

int message_font_size()
{
    return std::max(1, int(24 * canvas_scale()));
}

int message_line_height()
{
    return int(message_font_size() * 1.1);
}

int message_line_pitch()
{
    return int(message_line_height() * 1.45);
}

RECT canvas_rect()
{
    return visible_screen_rect.right > visible_screen_rect.left ? visible_screen_rect : RECT{0, 0, 1280, 720};
}

double canvas_scale()
{
    return display_scale > 0.0 ? display_scale : 1.0;
}

int frame_anchor_points(ISprite*, POINT[4])
{
    return 0;
}

bool EnsureMessageFrame()
{
    const int index = current_bank_index();
    if (index == 1 && !banks[0].frame) {
        scenario().flags[MsgUpper] = 0;
        EnsureMessageFrame();
        scenario().flags[MsgUpper] = 1;
    }
    MessageBank& bank = banks[index];
    if (bank.frame) return true;
    if (bank.points[2].y == 0) compute_geometry(bank, index);
    std::string name = bank.frame_name;
    if (name.empty()) {
        if (default_frame_known < 0) default_frame_known = frame_sprite_exists("message") ? 1 : 0;
        if (!default_frame_known) return false;
        name = "message";
    }
    if (name[0] == '*') return false;
    bank.frame = ISprite::Create(name.c_str(), 1);
    if (!bank.frame) return false;
    const float scale = float(canvas_scale());
    bank.frame->SetAnimationByName("FRAME", ISprite::flag_playing, 0.0);
    bank.frame->scale[0] = bank.frame->scale[1] = bank.frame->scale[2] = scale;
    bank.frame->filter = scale == 1.0f ? 1 : 2;
    bank.frame->position[0] = float(bank.origin_x);
    bank.frame->position[1] = float(bank.origin_y);
    compute_geometry(bank, index);
    if (index == 0) {
        auto& bar = button_bar();
        const RECT canvas = canvas_rect();
        for (int i = 0; i < message_button_count; ++i) {
            destroy(bar.sprites[i]);
            bar.sprites[i] = new ISprite;
            bank.frame->CopyTo(bar.sprites[i]);
            bar.sprites[i]->position[0] = float(canvas.left);
            bar.sprites[i]->position[1] = float(canvas.bottom);
        }
        RefreshMessageButtonStates();
    }
    return true;
}

void PreloadMessagePictures()
{
    ReleasePreloadedMessagePictures();
    // Both banks start with the default names; the window loads these by the same names.
    if (frame_sprite_exists("message")) preloaded.frame = SpriteData::Acquire("message", 1);
    if (const char* path = ResourcePath(resource_path_table, 6, "MsgBack.png"))
        if (FAILED(D3D_LoadTexture(path, &preloaded.background))) preloaded.background = nullptr;
}

void ReleasePreloadedMessagePictures()
{
    if (preloaded.frame) SpriteData::Release(preloaded.frame);
    preloaded.frame = nullptr;
    release(preloaded.background);
}

void ResetMessageBank(MessageBank& bank)
{
    release(bank.font);
    release(bank.font2);
    release(bank.ruby_font);
    destroy(bank.frame);
    release(bank.background);
    release(bank.shadow);
    release(bank.mask);
    release(bank.word);
    release(bank.face);
    release(bank.text_texture);
    bank = MessageBank();
    bank.stored_desc = default_message_font_description();
}

void ResetMessageBanks()
{
    ResetMessageBank(banks[0]);
    ResetMessageBank(banks[1]);
    DestroyMessageButtons();
    ClearFontCache();
    default_frame_known = -1; // the data may have changed since (an archive mounted)
}

FontDesc default_message_font_description()
{
    FontDesc d = ::default_message_font();
    // The player's choice: its face and weight at the window's line height.
    const LOGFONTA& chosen = current_message_font().logfont;
    if (chosen.lfFaceName[0]) {
        d.logfont = chosen;
        d.logfont.lfQuality = ANTIALIASED_QUALITY;
    }
    d.logfont.lfHeight = message_line_height();
    d.logfont.lfWidth = 0;
    return d;
}

FontDesc current_bank_font_description()
{
    const MessageBank& bank = current_bank();
    if (bank.font) return bank.font->desc;
    if (bank.stored_desc.logfont.lfHeight == 0) return default_message_font_description();
    return bank.stored_desc;
}

bool FontDescEquals(const FontDesc& a, const FontDesc& b)
{
    const MessageBank& bank = current_bank();
    const LONG a_height = a.logfont.lfHeight == 0 && bank.font ? bank.font->desc.logfont.lfHeight : a.logfont.lfHeight;
    return a.scale == b.scale && a.flags == b.flags && a_height == b.logfont.lfHeight &&
           a.logfont.lfWeight == b.logfont.lfWeight && a.logfont.lfItalic == b.logfont.lfItalic &&
           a.logfont.lfUnderline == b.logfont.lfUnderline && a.logfont.lfStrikeOut == b.logfont.lfStrikeOut &&
           std::memcmp(a.logfont.lfFaceName, b.logfont.lfFaceName, sizeof a.logfont.lfFaceName) == 0;
}

void EnsureMessageFont()
{
    MessageBank& bank = current_bank();
    if (bank.font) return;
    D3DFont* font = nullptr;
    const FontDesc desc = bank.stored_desc_flag ? default_message_font_description() : bank.stored_desc;
    if (SUCCEEDED(D3D_CreateFont(desc, 0, &font))) bank.font = font;
}

void RefreshMessageFont()
{
    MessageBank& bank = current_bank();
    D3DFont* old = bank.font;
    bank.font = nullptr;
    EnsureMessageFont();
    if (!bank.font) {
        bank.font = old;
    } else if (old) {
        old->Release();
    }
    if (bank.stored_desc_flag) {
        bank.stored_desc = bank.font ? bank.font->desc : default_message_font_description();
        if (bank.stored_desc.logfont.lfHeight == 0) bank.stored_desc.logfont.lfHeight = message_line_height();
    }
}

void ReleaseMessageFont()
{
    MessageBank& bank = current_bank();
    if (bank.font) bank.font->Release();
    bank.font = nullptr;
    if (bank.stored_desc_flag) bank.stored_desc = {};
}

D3DFont* MatchMessageFont(const FontDesc& desc)
{
    MessageBank& bank = current_bank();
    if (bank.font && FontDescEquals(desc, bank.font->desc)) return nullptr;
    D3DFont* font = nullptr;
    return SUCCEEDED(D3D_CreateFont(desc, 0, &font)) ? font : nullptr;
}

D3DFont* FindCachedFont(const FontDesc& desc)
{
    for (auto& entry : font_cache) {
        if (FontDescEquals(desc, entry.font->desc)) {
            entry.last_use = now_seconds();
            return entry.font;
        }
    }
    MessageBank& bank = current_bank();
    if (bank.font && FontDescEquals(desc, bank.font->desc)) return bank.font;
    return nullptr;
}

void AddCachedFont(D3DFont* font)
{
    if (font) font_cache.push_back({font, now_seconds()});
}

void ClearFontCache()
{
    for (auto& entry : font_cache)
        entry.font->Release();
    font_cache.clear();
}

void TrimFontCache()
{
    while (font_cache.size() >= 5) {
        auto oldest =
            std::min_element(font_cache.begin(), font_cache.end(),
                             [](const cached_font_t& a, const cached_font_t& b) { return a.last_use < b.last_use; });
        oldest->font->Release();
        font_cache.erase(oldest);
    }
}

std::size_t font_cache_size()
{
    return font_cache.size();
}

bool IsLeftKeyDown()
{
    const BYTE* keys = keyboard_state();
    return (keys[203] & 0x80) || (keys[75] & 0x80);
}

bool IsRightKeyDown()
{
    const BYTE* keys = keyboard_state();
    return (keys[205] & 0x80) || (keys[77] & 0x80);
}

int KeyRepeat::Update(double dt, int key)
{
    if (key == last) {
        delay = std::max(0.0, delay - dt);
        if (delay != 0.0) return 0;
    } else {
        delay = 0.0;
        fired = false;
    }
    if (key == 0) {
        fired = false;
        last = 0;
        return 0;
    }
    const auto& repeat = di_application().repeat;
    delay = fired ? repeat.interval : repeat.first;
    fired = true;
    last = std::uint16_t(key);
    return key;
}

} // namespace halvex::script
