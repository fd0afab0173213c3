#include "menu/toplevel/blurred_background.h"

#include "graphics/device/application.h"
#include "graphics/state/state_saver.h"
#include "menu/layer/bokeh.h"

#include <cmath>

namespace halvex::menu {

bool draw_blurred_background(std::shared_ptr<CVirtual>& slot, const blurred_background_t& params)
{
    if (!scope_device()) return false;
    if (!dynamic_cast<menu2::bokeh_t*>(slot.get())) slot = std::make_shared<menu2::bokeh_t>();
    const canvas_metrics_t& m = canvas_metrics();
    const auto pixel = [&m](float canvas, LONG origin) { return LONG(std::lround(origin + canvas * m.scale)); };
    const RECT rect{pixel(params.left, m.rect.left), pixel(params.top, m.rect.top), pixel(params.right, m.rect.left),
                    pixel(params.bottom, m.rect.top)};
    return static_cast<menu2::bokeh_t&>(*slot).Draw(&rect, 1.0f);
}

} // namespace halvex::menu
