#pragma once
// Actors over a simple camera for the icons, marks and footers: world x and y are scaled by
// 0.01 into clip space, z maps to depth z × 0.01 + 0.5, so z = -60 lies behind the camera.
#include "app/settings.h"
#include "core/has_3d.h"
#include "graphics/device/application.h"
#include "interface/actor/actor_fixture.h"
#include "interface/actor/footer.h"

#include <functional>

namespace halvex::Interface::testing {

class decoration_fixture : public actor_fixture {
protected:
    static constexpr std::int32_t plain = 10, text_kind = 40;
    static constexpr double sub_step = 1.0 / 59.0;

    void SetUp() override
    {
        actor_fixture::SetUp();
        reset_footer_globals();
        saved_camera_ = core::current_camera();
        saved_scale_ = display_scale;
        saved_rect_ = app::visible_screen_rect;
        saved_visible_ = app::shell_settings().BtlTextVisible;
        display_scale = 1.0;
        app::visible_screen_rect = RECT{0, 0, 1280, 720};
        graphic::matrix_t vp = graphic::identity_matrix();
        vp._11 = vp._22 = vp._33 = 0.01f;
        vp._43 = 0.5f;
        core::refresh_current_camera(D3DVIEWPORT9{0, 0, 1280, 720, 0, 1}, vp, {});
        auto text = kind(text_kind);
        text.flags = 1 << 4;
        write_kinds({kind(plain), text});
    }
    void TearDown() override
    {
        app::shell_settings().BtlTextVisible = saved_visible_;
        reset_footer_globals();
        core::current_camera() = saved_camera_;
        display_scale = saved_scale_;
        app::visible_screen_rect = saved_rect_;
        actor_fixture::TearDown();
    }

    // An actor registered under its unit id with its puppet at the point.
    std::shared_ptr<actor_t> actor_at(std::int32_t unit_id, std::int32_t display_class, const core::vec3_t& p,
                                      std::int32_t kind_id = plain)
    {
        auto init = init_of(unit_id, kind_id);
        init.display_class = display_class;
        auto a = make_actor(init);
        a->puppet->impl().position = {p.x, p.y, p.z};
        implement->actors[unit_id] = a;
        return a;
    }
    void step(double dt = sub_step)
    {
        advancer::input_gate_t gate;
        gate.dt = dt;
        core.advancers.advance_all(gate);
    }
    void input()
    {
        inputter::state_t state;
        core.inputters.input_all(state);
    }
    void frame()
    {
        input();
        core.draws.draw_all(draw::state_t{});
    }

private:
    core::current_camera_t saved_camera_;
    double saved_scale_ = 1.0;
    RECT saved_rect_{};
    DWORD saved_visible_ = 1;
};

} // namespace halvex::Interface::testing
