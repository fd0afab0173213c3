#include "system/staff/staff_roll.h"

#include "app/screenshot.h"
#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "base/registry.h"
#include "base/seams.h"
#include "graphics/device/application.h"
#include "graphics/font/d3dfont.h"
#include "graphics/input/di_application.h"
#include "graphics/state/state_saver.h"
#include "graphics/texture/texture.h"
#include "platform/input/dinput.h"
#include "script/LuaScript/script_names.h"
#include "script/functions/scene_functions.h"
#include "script/message/message_bank.h"
#include "script/stage/scene.h"
#include "sound/music.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace halvex::system {
namespace {

// Heights and glyph-sheet sizes of the five fonts at scale 1.
constexpr int font_heights[CStaffRoll::font_count] = {60, 48, 28, 20, 16};
constexpr int font_sheets[CStaffRoll::font_count] = {256, 256, 256, 128, 128};
// Seconds of the closing fade.
constexpr double fade_seconds = 4.0;
// How much faster a held Ctrl runs the roll's clock and the fade.
constexpr double fast_clock = 10000.0;
constexpr double fast_fade = 10.0;

class real_inputs_t final : public staff_roll_inputs_t {
public:
    std::uint32_t music_position() override
    {
        return std::uint32_t(sound::SendMusicMessage(sound::music_position_message, 0, 0));
    }
    bool key_down(int virtual_key) override
    {
        const DIApplication& di = di_application();
        switch (virtual_key) {
        case VK_ESCAPE: return (di.keyboard_state[DIK_ESCAPE] & 0x80) != 0;
        case VK_CONTROL: return ((di.keyboard_state[DIK_LCONTROL] | di.keyboard_state[DIK_RCONTROL]) & 0x80) != 0;
        case VK_RBUTTON: return (di.mouse_state.buttons[1] & 0x80) != 0;
        default: return false;
        }
    }
};
real_inputs_t real_inputs;
seams::slot_t<staff_roll_inputs_t> inputs{real_inputs};

// A record read in place: its text points into the file's bytes.
struct record_t {
    std::int32_t type;
    std::int32_t value;
    char align;
    std::string_view text;
};

std::int32_t record_word(const std::uint8_t* p)
{
    std::int32_t word;
    std::memcpy(&word, p, 4);
    return word;
}

record_t record_at(const std::uint8_t* p)
{
    record_t r;
    r.type = record_word(p);
    r.value = record_word(p + 4);
    r.align = char(p[8]);
    const char* text = reinterpret_cast<const char*>(p + 9);
    r.text = std::string_view(text, strnlen(text, staff_record_size - 9));
    return r;
}

double scale()
{
    return display_scale;
}

int scaled(double pixels)
{
    return int(float(pixels) * float(scale()));
}

bool is_fixed(int type)
{
    return type >= staff_record::fixed_centre && type <= staff_record::fixed_right;
}

// The strip's y of an item between its begin (entering at the bottom) and end (leaving 2H
// above it).
double strip_y(double now, double begin, double end)
{
    const double height = double(screen_height);
    return (now - end) / (begin - end) * 2.0 * height - height;
}

void free_picture(staff_picture_t& p)
{
    if (p.picture) p.picture->Release();
    p.picture = nullptr;
}

bool skip_requested()
{
    return inputs->key_down(VK_ESCAPE) || inputs->key_down(VK_RBUTTON);
}

} // namespace

staff_state_t& staff_state()
{
    static staff_state_t state;
    return state;
}

void set_staff_roll_inputs(staff_roll_inputs_t* implementation)
{
    inputs.install("set_staff_roll_inputs", implementation);
}

CStaffRoll::CStaffRoll() : origin(inputs->music_position())
{
    FontDesc base = script::default_message_font_description();
    for (int i = 0; i < font_count; ++i) {
        FontDesc desc = base;
        desc.logfont.lfHeight = scaled(font_heights[i]);
        desc.logfont.lfWidth = 0;
        // Drawn from the left at x: the lines' places are worked out here.
        desc.scale = 1.0f;
        desc.flags = 0;
        D3DFont* font = nullptr;
        if (SUCCEEDED(D3D_CreateFont(desc, font_sheets[i], &font)) && font) {
            fonts[i] = font;
            line_heights[i] = double(font->size);
        }
    }
}

double CStaffRoll::now() const
{
    const double t = double(std::uint32_t(inputs->music_position() - origin)) + extra_time;
    return std::min(t, roll_end);
}

bool staffroll_data_load(CStaffRoll& roll, const char* name)
{
    const file_buffer_t file = load_file(ResourcePath(resource_path_table, resource_kind::data, name));
    if (file.size() == 0 || file.size() % staff_record_size != 0) {
        log_printf("SSRData load error(size:%lu %lu)", static_cast<unsigned long>(file.size()),
                   static_cast<unsigned long>(staff_record_size));
        return false;
    }
    const double s = scale();
    // The strip's height: the types and values alone.
    double total = 0;
    for (std::size_t at = 0; at < file.size(); at += staff_record_size) {
        const std::int32_t type = record_word(file.data() + at);
        if (type >= staff_record::first_line && type <= staff_record::last_line)
            total += roll.line_heights[type - staff_record::first_line];
        if (type == staff_record::space || type == staff_record::closing)
            total += record_word(file.data() + at + 4) * s;
    }
    const auto records = [&file](auto&& visit) {
        for (std::size_t at = 0; at < file.size(); at += staff_record_size)
            visit(record_at(file.data() + at));
    };
    const double height = double(screen_height);
    const RECT canvas = canvas_metrics().rect;
    const int margin = int(10 * s);
    double y = 0, t0 = 0, duration = 0;
    int last_x = 0;
    // Where a point of the strip passes the bottom edge; a strip of no height has no time.
    const auto at = [&](double strip) { return total > 0 ? duration * strip / total + t0 : t0; };
    records([&](const record_t& r) {
        switch (r.type) {
        case staff_record::start: t0 = double(r.value) - double(roll.origin); break;
        case staff_record::duration:
            duration = r.value;
            if (t0 < 0) {
                duration += t0;
                t0 = 0;
            }
            break;
        case staff_record::space: y += r.value * s; break;
        case staff_record::closing:
            y += r.value * s;
            if (y == total) {
                roll.roll_end = at(y);
            } else {
                log_printf("font time error(%d - %d)", int(y), int(total));
            }
            break;
        case staff_record::fixed_end: {
            const std::string name(r.text);
            for (staff_picture_t& p : roll.pending_pictures) {
                if (!is_fixed(p.type) ||
                    p.path != ResourcePath(resource_path_table, resource_kind::picture, name.c_str()))
                    continue;
                p.end = at(y);
                p.fade_out = r.value;
                break;
            }
            break;
        }
        default:
            if (r.type >= staff_record::first_line && r.type <= staff_record::last_line) {
                staff_line_t& line = roll.pending_lines.emplace_back();
                line.font = r.type - staff_record::first_line;
                line.text = r.text;
                line.begin = at(y);
                line.end = at(y + 2 * height);
                if (D3DFont* font = roll.fonts[line.font]) {
                    // Only a centred or right-aligned line needs its width.
                    const bool measured = r.align == 'C' || r.align == 'R';
                    const int w = measured ? int(font->Measure(r.text.data(), r.text.data() + r.text.size(), 0).cx) : 0;
                    switch (r.align) {
                    case 'C': last_x = int(canvas.left + (canvas.right - canvas.left - w) / 2); break;
                    case 'L': last_x = int(canvas.left + margin); break;
                    case 'R': last_x = int(canvas.right - w - margin); break;
                    default: log_printf("font pos err(%c)", r.align); break;
                    }
                    line.x = last_x;
                }
                y += roll.line_heights[line.font];
            } else if (r.type >= staff_record::scrolling_centre && r.type <= staff_record::fixed_right) {
                staff_picture_t p;
                p.type = r.type;
                const std::string name(r.text);
                p.path = ResourcePath(resource_path_table, resource_kind::picture, name.c_str());
                if (FAILED(D3D_LoadTexture(p.path.c_str(), &p.picture)) || !p.picture) {
                    log_printf("staffroll visual load error(%s)", name.c_str());
                    return;
                }
                const int w = int(float(p.picture->image_width) * float(s));
                switch (r.type) {
                case staff_record::fixed_centre:
                case staff_record::scrolling_centre:
                    p.x = int(canvas.left + (canvas.right - w - canvas.left) / 2);
                    break;
                case staff_record::scrolling_centre + 1: p.x = int(canvas.left + margin); break;
                case staff_record::fixed_centre + 1: p.x = int(canvas.left); break;
                case staff_record::scrolling_right: p.x = int(canvas.right - w - margin); break;
                default: p.x = int(canvas.right - w); break;
                }
                p.begin = at(y);
                if (is_fixed(r.type))
                    p.fade_in = r.value;
                else
                    p.end = at(y + 2 * height);
                roll.pending_pictures.push_back(std::move(p));
            } else {
                log_printf("EndingData Error!");
            }
            break;
        }
    });
    // A strip that never closes, or whose closing space does not match, still ends: at the
    // start plus the duration, when the music has carried the whole strip by.
    if (roll.roll_end == staff_no_end) roll.roll_end = total > 0 ? t0 + duration : 0.0;
    return true;
}

bool staffroll_draw(CStaffRoll& roll)
{
    const double now = roll.now();
    const double s = scale();
    while (!roll.pending_pictures.empty() && roll.pending_pictures.front().begin <= now)
        roll.active_pictures.splice(roll.active_pictures.end(), roll.pending_pictures, roll.pending_pictures.begin());
    while (!roll.active_pictures.empty() && roll.active_pictures.front().end <= now) {
        free_picture(roll.active_pictures.front());
        roll.active_pictures.pop_front();
    }
    const float top = float(canvas_metrics().rect.top);
    for (const staff_picture_t& p : roll.active_pictures) {
        const float w = float(p.picture->image_width), h = float(p.picture->image_height);
        if (is_fixed(p.type)) {
            double alpha = 255.0;
            const double t = now - p.begin, left = p.end - now;
            if (t < p.fade_in)
                alpha = t / p.fade_in * 255.0;
            else if (left < p.fade_out)
                alpha = left / p.fade_out * 255.0;
            const float dest[4] = {float(p.x + 1), top + 1, float(p.x) + w * float(s) - 1, top + h * float(s) - 1};
            const float src[4] = {1, 1, w - 1, h - 1};
            D3DTexture::DrawQuad(p.picture, dest, src, (D3DCOLOR(std::clamp(int(alpha), 0, 255)) << 24) | 0xFFFFFF);
        } else {
            const float y = float(strip_y(now, p.begin, p.end));
            const float dest[4] = {float(p.x), y, float(p.x) + w * float(s), y + h * float(s)};
            D3DTexture::DrawQuad(p.picture, dest, nullptr, 0xFFFFFFFF);
        }
    }
    while (!roll.pending_lines.empty() && roll.pending_lines.front().begin <= now)
        roll.active_lines.splice(roll.active_lines.end(), roll.pending_lines, roll.pending_lines.begin());
    while (!roll.active_lines.empty() && roll.active_lines.front().end <= now)
        roll.active_lines.pop_front();
    const bool dark = staff_state().dark;
    for (const staff_line_t& line : roll.active_lines) {
        D3DFont* font = roll.fonts[line.font];
        if (!font) continue;
        const double y = strip_y(now, line.begin, line.end);
        if (y < -100 * s) continue;
        const float ty = float(int(y));
        D3DFont::Draw(font, line.text.c_str(), float(line.x + 1), ty + 1, 0xFF808080);
        D3DFont::Draw(font, line.text.c_str(), float(line.x), ty, dark ? 0xFFFFFFFF : 0xFF000000);
    }
    return now >= roll.roll_end;
}

CStaffRoll::~CStaffRoll()
{
    for (D3DFont*& font : fonts) {
        if (font) font->Release();
        font = nullptr;
    }
    for (auto* list : {&pending_pictures, &active_pictures})
        for (staff_picture_t& p : *list)
            free_picture(p);
}

void staffroll_record_free(CStaffRoll* roll)
{
    delete roll;
}

CStaffProcess::CStaffProcess() : CProcess("Staffroll") {}

CStaffProcess::~CStaffProcess()
{
    staff_state_t& s = staff_state();
    for (CStaffRoll* roll : s.rolls)
        staffroll_record_free(roll);
    s.rolls.clear();
    s.finished = false;
    s.fade_time = staff_no_end;
    if (s.process == this) s.process = nullptr;
}

bool CStaffProcess::Update(double elapsed)
{
    staff_state_t& s = staff_state();
    const bool fast = s.skip_allowed && inputs->key_down(VK_CONTROL);
    for (CStaffRoll* roll : s.rolls)
        roll->extra_time += fast ? elapsed * fast_clock : elapsed;
    const bool skip = s.skip_allowed && skip_requested();
    if (s.fade_time == staff_no_end) {
        if (!skip && !s.finished) return true;
        if (skip) log_printf("staffroll: skipped");
        s.fade_time = 0;
    }
    const double step = fast ? elapsed * fast_fade : elapsed;
    s.fade_time += step;
    // The last frame is kept from the back buffer: the frame before it must be drawn also in
    // a run that skips drawing.
    if (s.fade_time < fade_seconds && s.fade_time + step >= fade_seconds) app::keep_frame_drawn();
    if (s.fade_time >= fade_seconds) {
        script::CaptureLayer(nullptr, nullptr, 1.0f, 0);
        log_printf("staffroll: end");
        s.process = nullptr;
        Release();
    }
    return true;
}

bool CStaffProcess::Draw()
{
    D3DApplication* app = d3d_application();
    IDirect3DDevice9* device = app ? app->device : nullptr;
    if (!device) return true;
    staff_state_t& s = staff_state();
    state_saver_t states;
    states.render(D3DRS_ALPHATESTENABLE, FALSE);
    states.render(D3DRS_ALPHABLENDENABLE, TRUE);
    states.render(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    states.render(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    states.render(D3DRS_FOGENABLE, FALSE);
    states.render(D3DRS_LIGHTING, FALSE);
    states.render(D3DRS_SPECULARENABLE, FALSE);
    states.render(D3DRS_ZENABLE, FALSE);
    const DWORD filter = display_scale == 1.0 ? D3DTEXF_POINT : D3DTEXF_LINEAR;
    states.sampler(0, D3DSAMP_MINFILTER, filter);
    states.sampler(0, D3DSAMP_MAGFILTER, filter);
    states.sampler(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    states.sampler(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    states.stage(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    states.stage(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    D3DVIEWPORT9 full{0, 0, DWORD(screen_width), DWORD(screen_height), 0.0f, 1.0f};
    device->SetViewport(&full);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->SetViewport(&viewport);
    const D3DCOLOR background = s.dark ? 0x000000 : 0xFFFFFF;
    D3D_ColorFill(nullptr, 0xFF000000 | background);
    bool finished = true;
    for (CStaffRoll* roll : s.rolls)
        finished = staffroll_draw(*roll) && finished;
    if (s.fade_time != staff_no_end)
        D3D_ColorFill(nullptr, (D3DCOLOR(std::clamp(int(s.fade_time * 255 * 0.25), 0, 255)) << 24) | background);
    if (s.skip_allowed && skip_requested()) finished = true;
    s.finished = finished;
    return true;
}

bool BeginStaffroll(const char* name, bool dark)
{
    staff_state_t& s = staff_state();
    // One roll at a time: a new one takes the place of one still running.
    if (s.process) s.process->Release();
    s.process = new CStaffProcess();
    s.dark = dark;
    s.finished = false;
    s.fade_time = staff_no_end;
    for (CStaffRoll* roll : s.rolls)
        staffroll_record_free(roll);
    s.rolls.clear();
    // The first showing cannot be skipped; it makes every later one skippable.
    DWORD skip = 0;
    const bool read = registry_read_dword("main", "StaffSkip", skip);
    if (read) s.skip_allowed = skip;
    if (!read || skip == 0) registry_write_dword(1, "main", "StaffSkip");
    auto* roll = new CStaffRoll();
    if (!name || !staffroll_data_load(*roll, name)) {
        staffroll_record_free(roll);
        log_printf("staffroll begin error(new CStaffRoll)");
        return false;
    }
    s.rolls.push_back(roll);
    log_printf("staffroll: %s begins%s", name, s.skip_allowed ? ", skippable" : "");
    return true;
}

namespace {
class staff_roll_entry_t final : public script::staff_roll_t {
public:
    bool begin(const char* data, bool black) override { return BeginStaffroll(data, black); }
};
} // namespace

void install_staff_roll()
{
    static staff_roll_entry_t entry;
    script::set_staff_roll(&entry);
}

} // namespace halvex::system
