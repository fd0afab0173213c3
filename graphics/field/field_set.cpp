#include "graphics/field/field_set.h"

#include "graphics/device/application.h"
#include "graphics/model/effect.h"

namespace halvex::graphic {

field_set_t::~field_set_t()
{
    if (shadow_effect_) shadow_effect_->Release();
}

void field_set_t::render(const render::pass_context_t& pass)
{
    if (pass.pass != 0 || maps.empty()) return;
    D3DApplication* app = d3d_application();
    if (!app || !app->device) return;
    D3DVIEWPORT9 viewport{};
    if (FAILED(app->device->GetViewport(&viewport))) return;
    if (!batch_.built_from(maps)) batch_.build(maps);
    RenderField(app->device, &viewport, settings, scene_passes, 0, batch_, shadow_effect_, shadow_map_failed_);
}

void field_set_t::refit(camera_ptr_t& camera, field_perspective_ptr& perspective) const
{
    const auto& c = settings.camera;
    auto fitted = std::make_shared<raw_camera_t>();
    const float values[6] = {c.x, c.y, c.z, c.yaw, c.pitch, c.distance};
    std::copy(std::begin(values), std::end(values), fitted->v);
    camera = std::move(fitted);
    perspective = std::make_shared<_FLDPERS>(
        _FLDPERS{D3DXToRadian(settings.angle), settings.aspect, SFieldParam::kNear, SFieldParam::kFar});
}

void field_set_t::collect_resources(std::vector<std::shared_ptr<void>>& out) const
{
    for (const auto& piece : maps)
        out.push_back(piece);
}

void install_field_maker()
{
    class field_set_maker_t final : public core::field_maker_t {
    public:
        std::unique_ptr<core::field_t> make() override { return std::make_unique<field_set_t>(); }
    };
    static field_set_maker_t maker;
    core::set_field_maker(&maker);
}

} // namespace halvex::graphic
