#include "script/scenario/text_timeline.h"

#include "app/settings.h"
#include "graphics/font/d3dfont.h"

#include <algorithm>
#include <iterator>

namespace halvex::script {

namespace {
constexpr double speed_table[] = {0.115, 0.095, 0.08, 0.065, 0.05, 0.04, 0.03, 0.02, 0.015, 0.01, 0.005, 0.0025, 0.0};
} // namespace

double speed_table_seconds(long long text_speed)
{
    const long long last = static_cast<long long>(std::size(speed_table)) - 1;
    return speed_table[std::clamp(text_speed, 0LL, last)];
}

double seconds_per_character()
{
    const double override_speed = scenario().text_speed_override;
    if (override_speed >= 0.0) return override_speed;
    // The setting is a DWORD in the registry, but a value written as -1 reads back huge;
    // the signed view clamps both ends.
    return speed_table_seconds(static_cast<std::int32_t>(app::shell_settings().TextSpeed));
}

void AddTextEntry(text_entry_t::draw_t draw, int x, int y, D3DFont* font, DWORD value, const std::string& text,
                  bool advance)
{
    auto& s = scenario();
    text_entry_t e;
    e.fire_time = s.text_time;
    e.draw = draw;
    e.x = x, e.y = y;
    e.font = font;
    if (font) font->AddRef();
    e.value = value;
    e.text = text;
    s.timeline.push_back(std::move(e));
    if (advance) s.text_time += seconds_per_character();
    const float size = font ? float(font->desc.logfont.lfHeight) : 0.0f;
    const double width = font ? (size > 0 ? size : 1.1 * 24) : 1.1 * 24;
    s.marker_anchor.x = LONG(x + (double(text.size()) / 2.0 + 0.75) * width);
    s.marker_anchor.y = LONG(y + (font ? font_top_offset(font->desc.logfont) : 0));
}

void ClearTextEntryList()
{
    auto& s = scenario();
    for (auto& e : s.timeline)
        if (e.fire_time >= 0.0 && e.font) e.font->Release();
    s.timeline.clear();
    s.text_time = 0.0;
    s.text_clock = 0.0;
}

bool AllTextEntriesFired()
{
    const auto& t = scenario().timeline;
    return std::none_of(t.begin(), t.end(), [](const text_entry_t& e) { return e.fire_time >= 0.0; });
}

bool FireDueTextEntries()
{
    auto& s = scenario();
    bool pending = false;
    for (auto& e : s.timeline) {
        if (e.fire_time < 0.0) continue;
        pending = true;
        if (e.fire_time > s.text_clock) continue;
        e.fire_time = -1.0;
        if (e.draw) e.draw(e.x, e.y, e.font, e.value, 0, e.text);
        if (e.font) e.font->Release();
        e.font = nullptr;
    }
    return pending;
}

void CompleteTextEntries()
{
    for (auto& e : scenario().timeline)
        if (e.fire_time >= 0.0) e.fire_time = 0.0;
}

} // namespace halvex::script
