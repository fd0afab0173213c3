#include "interface/actor/decorations.h"

#include "app/settings.h"
#include "core/core.h"
#include "core/has_3d.h"
#include "graphics/device/application.h"
#include "interface/actor/actor.h"
#include "interface/helpers/widget_helpers.h"
#include "menu/widget/image_box.h"

#include <algorithm>
#include <cmath>

namespace halvex::Interface {

void project_points(D3DXVECTOR3* screen, const D3DXVECTOR3* points, unsigned count)
{
    const auto& camera = core::current_camera();
    D3DXVec3ProjectArray(screen, sizeof(D3DXVECTOR3), points, sizeof(D3DXVECTOR3), &camera.viewport, nullptr, nullptr,
                         &camera.view_projection, count);
}

std::vector<std::int32_t> sorted_ids(std::vector<std::int32_t> ids)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

patapata_images_t::patapata_images_t(core::core_t& core, const std::shared_ptr<actor_t>& actor,
                                     std::vector<std::int32_t> ids)
    : advancer::node_t(0), draw::has_children_t(draw_key), actor(actor), ids(sorted_ids(std::move(ids))), core(&core)
{
    timer = this->ids.empty() ? std::numeric_limits<double>::infinity() : -1.0;
}

void patapata_images_t::attach(const std::shared_ptr<patapata_images_t>& self)
{
    core->advancers.add(self);
    core->draws.add(self);
}

void patapata_images_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing) return;
    timer -= gate.dt;
    if (timer <= 0.0) next_image();
}

void patapata_images_t::next_image()
{
    if (ids.empty()) {
        timer = std::numeric_limits<double>::infinity();
        return;
    }
    if (ids.size() == 1) {
        current = ids.front();
    } else {
        const auto above = std::upper_bound(ids.begin(), ids.end(), current);
        current = above == ids.end() ? ids.front() : *above;
    }
    if (image) image->set_alpha(0.0);
    const auto kept = std::find_if(boxes.begin(), boxes.end(), [this](const auto& b) { return b.first == current; });
    if (kept != boxes.end()) {
        image = kept->second;
    } else {
        image = widget::make_image_box(current);
        add_child(image);
        boxes.emplace_back(current, image);
    }
    image->set_alpha(1.0);
    timer = ids.size() == 1 ? std::numeric_limits<double>::infinity() : step_seconds;
}

void patapata_images_t::draw(draw::state_t& state)
{
    const auto followed = actor.lock();
    if (!followed || !followed->puppet) return;
    const auto& puppet = followed->puppet->impl();
    const float h = followed->scaled_height();
    const D3DXVECTOR3 p = puppet.position;
    const float n = float(followed->cell_size - 1);
    const D3DXVECTOR3 points[4] = {
        p, {p.x, p.y + h, p.z}, {p.x, p.y + n * 5.0f, p.z}, {p.x + 5.0f, p.y + n * 5.0f, p.z}};
    D3DXVECTOR3 screen[4];
    project_points(screen, points, 4);
    if (!depth_visible(screen[1].z)) {
        set_alpha(0.0);
        return;
    }
    set_key(draw_key);
    const float s = scale_for(std::fabs(screen[3].x - screen[2].x));
    const std::int32_t ax = std::int32_t(std::lround(screen[0].x)), ay = std::int32_t(std::lround(screen[0].y));
    if (ax != anchor[0] || ay != anchor[1] || s != last_scale || h != last_height) {
        anchor[0] = ax, anchor[1] = ay, last_scale = s, last_height = h;
        const D3DXVECTOR2 off = offset_for(s, h);
        const float g = float(display_scale);
        graphic::matrix_t m;
        D3DXMATRIX scaling, translation;
        D3DXMatrixScaling(&scaling, s, s, 1.0f);
        D3DXMatrixTranslation(&translation, float(ax - app::visible_screen_rect.left) / g + off.x,
                              float(ay - app::visible_screen_rect.top) / g + off.y, 0.0f);
        D3DXMatrixMultiply(&m, &scaling, &translation);
        set_own_bone(*this, own_bone, m);
    }
    set_alpha(puppet.opacity);
    draw::has_children_t::draw(state);
}

float conditions_t::scale_for(float width) const
{
    return width / 128.0f / (float(display_scale) * 1.25f);
}

D3DXVECTOR2 conditions_t::offset_for(float scale, float height) const
{
    return {50.0f * scale, -22.5f * height * scale};
}

manpu_t::manpu_t(core::core_t& core, const std::shared_ptr<actor_t>& actor, std::vector<std::int32_t> ids, float size)
    : patapata_images_t(core, actor, std::move(ids)), size(size), size_ratio(size / 80.0f)
{
}

void manpu_t::set_size(float value)
{
    size = value;
    size_ratio = value / 80.0f;
    last_scale = std::numeric_limits<float>::quiet_NaN(); // re-place at the next draw
}

float manpu_t::scale_for(float width) const
{
    return size_ratio * width / (float(display_scale) * 1.25f);
}

D3DXVECTOR2 manpu_t::offset_for(float scale, float height) const
{
    // A zero size shows nothing; the offset must not become 0 ÷ 0.
    if (!(size_ratio != 0.0f)) return {0.0f, 0.0f};
    const float x = scale / (size_ratio * 96.0f);
    return {-35.0f * x, -22.5f * height * x};
}

std::shared_ptr<conditions_t> condition_icons(const actor_t& actor)
{
    return std::static_pointer_cast<conditions_t>(actor.conditions);
}

void set_condition_icons(actor_t& actor, const std::vector<std::int32_t>& ids)
{
    if (ids.empty()) {
        actor.conditions.reset();
        return;
    }
    const auto icons = condition_icons(actor);
    if (!icons) {
        auto made = std::make_shared<conditions_t>(actor.implement->core(), actor.shared_from_this(), ids);
        made->attach(made);
        actor.conditions = made;
        return;
    }
    icons->ids = sorted_ids(ids);
    if (icons->timer > 1.0 || !std::binary_search(icons->ids.begin(), icons->ids.end(), icons->current)) {
        icons->timer = -1.0;
        icons->next_image();
    }
}

std::shared_ptr<manpu_t> make_manpu(core::core_t& core, const std::shared_ptr<actor_t>& actor,
                                    std::vector<std::int32_t> ids, float size)
{
    auto made = std::make_shared<manpu_t>(core, actor, std::move(ids), size);
    made->attach(made);
    return made;
}

} // namespace halvex::Interface
