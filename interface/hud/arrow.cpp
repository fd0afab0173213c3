#include "interface/hud/arrow.h"

#include "base/log.h"
#include "core/core.h"
#include "core/has_3d.h"
#include "graphics/camera/camera.h"
#include "graphics/state/scopes.h"
#include "interface/helpers/widget_helpers.h"
#include "interface/implement.h"
#include "platform/d3dx/line.h"
#include "script/message/message_bank.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace halvex::Interface {
namespace {

// y(X) = a·X² + b·X + c, fitted at abscissas moved by `shift`.
struct parabola_t {
    float a = 0, b = 0, c = 0, shift = 0;
    float at(float x) const { return a * x * x + b * x + c; }
};

// The parabola through three points. The abscissas are moved by the smallest whole shift that
// makes the first two non-zero, since the elimination takes its pivots as they come.
parabola_t fit_parabola(const float (&x)[3], const float (&y)[3])
{
    parabola_t p;
    while (x[0] + p.shift == 0.0f || x[1] + p.shift == 0.0f)
        p.shift += 1.0f;
    float m[12];
    for (int r = 0; r < 3; ++r) {
        const float X = x[r] + p.shift;
        m[r] = X * X;
        m[3 + r] = X;
        m[6 + r] = 1.0f;
        m[9 + r] = y[r];
    }
    solve_3x3_in_place(m);
    p.a = m[9];
    p.b = m[10];
    p.c = m[11];
    return p;
}

bool finite(const D3DXVECTOR3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

arrow_t::arrow_t(D3DCOLOR colour, const D3DXVECTOR3& start, const D3DXVECTOR3& end, float height)
    : outline_colour(((colour >> 1) & 0x007F7F7Fu) | 0xFF000000u)
{
    set_depth_key(1.0f);
    build((colour & 0x00FFFFFFu) | ((colour >> 1) & 0x7F000000u), start, end, height);
    if (ID3DXLine* outline = line.line()) outline->SetWidth(float(script::canvas_scale()) * 1.5f);
}

void arrow_t::build(D3DCOLOR fill_colour, const D3DXVECTOR3& start, const D3DXVECTOR3& end, float height)
{
    const D3DXVECTOR3 d = end - start;
    const float length = D3DXVec3Length(&d);
    // Too short an arrow makes the fit singular.
    if (!finite(start) || !finite(end) || !std::isfinite(height) || !std::isfinite(length) || length < min_length) {
        log_printf("arrow_t: no arrow from (%g, %g, %g) to (%g, %g, %g) at height %g", start.x, start.y, start.z, end.x,
                   end.y, end.z, height);
        return;
    }
    const float xs[3] = {0.0f, length / 2, length}, ys[3] = {0.0f, d.y / 2 + height, d.y};
    const parabola_t curve = fit_parabola(xs, ys);
    const auto point = [&](float u) {
        return D3DXVECTOR3(start.x + u * d.x, start.y + curve.at(u * length + curve.shift), start.z + u * d.z);
    };

    // The steeper the end, the shorter the head.
    const float a1 = length * 29.9f / 30 + curve.shift, a2 = length * 30.1f / 30 + curve.shift;
    const float delta = std::fabs(curve.at(a2) - curve.at(a1));
    const float theta = float(std::atan2(double(delta), 0.2));
    const float count = 1.0f / (float(std::sqrt(double(theta))) + 1.0f) * 2500.0f / length / 30.0f;
    // A short arrow's count is far past the segments (and past int): clamp before converting.
    const int n = int(std::clamp(count, 1.0f, float(segments - 1)));
    head = segments - n;

    const D3DVIEWPORT9& viewport = global_viewport;
    const D3DXMATRIX& view_projection = global_view_projection;
    const auto project = [&](float u) {
        const D3DXVECTOR3 p = point(u);
        D3DXVECTOR3 screen;
        D3DXVec3Project(&screen, &p, &viewport, nullptr, nullptr, &view_projection);
        return screen;
    };
    const float width = float(script::canvas_scale()) * 10.0f;
    const bool along_z = std::fabs(d.z) > 3 * std::fabs(d.x);
    fill_vertices.reserve(2 * (segments + 2));
    for (int i = 0; i <= segments; ++i) {
        const D3DXVECTOR3 before = project((float(i) - 0.1f) / segments), at = project(float(i) / segments),
                          after = project((float(i) + 0.1f) / segments);
        // The screen-space normal of the curve.
        const float phi = float(std::atan2(double(after.y - before.y), double(after.x - before.x))) - D3DX_PI / 2;
        const float nx = float(std::cos(double(phi))), ny = float(std::sin(double(phi)));
        const float f =
            i <= head ? float(i) / float(head) * 0.95f : float(i - segments) / float(head - segments) * 2.95f;
        D3DXVECTOR3 screen[4], world[4];
        UINT points = 0;
        const auto add_pair = [&](float r) {
            screen[points++] = D3DXVECTOR3(at.x + nx * r, at.y + ny * r, at.z);
            screen[points++] = D3DXVECTOR3(at.x - nx * r, at.y - ny * r, at.z);
        };
        add_pair(width * (f + 0.05f));
        if (i == head) add_pair(width * (2.95f + 0.05f)); // the broad base of the head
        if (!D3DXVec3UnprojectArray(world, sizeof(D3DXVECTOR3), screen, sizeof(D3DXVECTOR3), &viewport, nullptr,
                                    nullptr, &view_projection, points)) {
            log_printf("arrow_t: the camera's view-projection cannot be inverted; no arrow");
            fill_vertices.clear();
            head = 0;
            return;
        }
        for (UINT k = 0; k < points; k += 2) {
            D3DXVECTOR3 first = world[k], second = world[k + 1];
            // Running mostly along z, the pair is ordered by x, so the faces keep their shades.
            if (along_z && (d.z > 0 ? second.x < first.x : second.x > first.x)) std::swap(first, second);
            fill_vertices.push_back({first.x, first.y, first.z, fill_colour});
            fill_vertices.push_back({second.x, second.y, second.z, fill_colour});
        }
    }

    outline_vertices = fill_vertices;
    for (vertex_t& v : outline_vertices)
        v.colour = outline_colour;
    // Two triangles per quad between neighbouring pairs; pair `head` and the head's base lie on
    // the same sample and make no quad.
    indices.reserve(6 * segments);
    for (int j = 0; j <= segments; ++j) {
        if (j == head) continue;
        const auto k = std::uint16_t(2 * j);
        for (const int offset : {0, 2, 1, 1, 2, 3})
            indices.push_back(std::uint16_t(k + offset));
    }
    // One edge from the tip to the tail, then the other back to the tip, closed.
    std::deque<D3DXVECTOR3> loop;
    for (std::size_t v = 0; v < fill_vertices.size(); ++v) {
        const D3DXVECTOR3 p(fill_vertices[v].x, fill_vertices[v].y, fill_vertices[v].z);
        if (v % 2 == 0)
            loop.push_back(p);
        else
            loop.push_front(p);
    }
    outline_points.assign(loop.begin(), loop.end());
    outline_points.push_back(outline_points.front());
}

void arrow_t::render(const render::pass_context_t& pass)
{
    IDirect3DDevice9* device = scope_device();
    if (pass.pass != pass_kind || indices.empty() || !device) return;
    // The ribbon is depth-tested against itself only.
    device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    state_saver_t states(device);
    states.fvf(vertex_t::fvf);
    states.texture(0, nullptr);
    states.clear_indices();
    states.clear_stream_source();
    save_and_apply_blend(states, graphic::default_blend_ex());
    // The vertices are in world coordinates.
    D3DXMATRIX world;
    const bool world_saved = SUCCEEDED(device->GetTransform(D3DTS_WORLD, &world));
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_WORLD, &identity);
    states.render(D3DRS_ALPHABLENDENABLE, TRUE);
    states.render(D3DRS_ALPHATESTENABLE, FALSE);
    states.render(D3DRS_ZENABLE, TRUE);
    states.render(D3DRS_ZWRITEENABLE, TRUE);
    states.render(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    states.render(D3DRS_FOGENABLE, FALSE);
    states.render(D3DRS_LIGHTING, FALSE);

    // Each face gets its shade: the culling keeps one face per colour.
    const auto draw = [&](const std::vector<vertex_t>& vertices) {
        device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, UINT(vertices.size()), UINT(indices.size() / 3),
                                       indices.data(), D3DFMT_INDEX16, vertices.data(), sizeof(vertex_t));
    };
    states.render(D3DRS_CULLMODE, D3DCULL_CW);
    draw(outline_vertices);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    draw(fill_vertices);
    if (ID3DXLine* outline = line.line()) {
        // The outline shows through the scene.
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        outline->Begin();
        outline->DrawTransform(outline_points.data(), DWORD(outline_points.size()), &global_view_projection,
                               outline_colour);
        outline->End();
    }
    states.restore();
    if (world_saved) device->SetTransform(D3DTS_WORLD, &world);
}

std::shared_ptr<arrow_t> make_arrow(implement_t& owner, const D3DXVECTOR3& start, const D3DXVECTOR3& end, float height)
{
    auto arrow = std::make_shared<arrow_t>(0xFFFF0000u, start, end, height);
    if (const auto& scene = owner.core().hook_3d()) scene->render_container.add(arrow);
    return arrow;
}

} // namespace halvex::Interface
