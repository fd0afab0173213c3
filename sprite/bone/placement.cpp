// Placement, bounds and drawing of a bone sprite: the sprite-to-screen matrix, world placement,
// screen vertices with per-vertex depth, and the two-pass stencil drawing.
#include "base/log.h"
#include "graphics/camera/camera.h"
#include "sprite/bone/articulated.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace articulated {
namespace {

D3DXPLANE plane_through(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c)
{
    const D3DXVECTOR3 ab = b - a, ac = c - a;
    D3DXVECTOR3 n;
    D3DXVec3Cross(&n, &ab, &ac);
    D3DXVec3Normalize(&n, &n);
    return D3DXPLANE(n.x, n.y, n.z, -D3DXVec3Dot(&n, &a));
}

// The ground plane, rebuilt only when the height changes.
const D3DXPLANE& ground_plane(float height)
{
    static float built = std::numeric_limits<float>::quiet_NaN();
    static D3DXPLANE plane;
    if (!(built == height)) {
        const D3DXVECTOR3 point(0, height, 0), normal(0, 1, 0);
        D3DXPlaneFromPointNormal(&plane, &point, &normal);
        built = height;
    }
    return plane;
}

bool passes(const blend_filter_t& filter, int code)
{
    return filter.empty() || std::binary_search(filter.begin(), filter.end(), code);
}

} // namespace

int CArticulated::remapped_blend(int code) const
{
    if (pose.blendRemap && code >= 1 && code <= 4 && pose.blendRemap[code - 1] != 0) return pose.blendRemap[code - 1];
    return code;
}

void CArticulated::ProjectToScreen(const CViewSnapshot& camera)
{
    const D3DXVECTOR3 p(transform.worldPosition[0], transform.worldPosition[1], transform.worldPosition[2]);
    const D3DXVECTOR3 p_up = p + D3DXVECTOR3(0, 1, 0);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    D3DXVECTOR3 s0, s1;
    D3DXVec3Project(&s0, &p, &camera.viewport, &camera.combined, &identity, &identity);
    D3DXVec3Project(&s1, &p_up, &camera.viewport, &camera.combined, &identity, &identity);
    transform.screenPlane = plane_through(s0, s1, s0 + D3DXVECTOR3(64, 0, 0));
    D3DXVECTOR3 ux, uy;
    const D3DXVECTOR3 sx = s0 + D3DXVECTOR3(64, 0, 0), sy_point = s0 + D3DXVECTOR3(0, 64, 0);
    D3DXVec3Unproject(&ux, &sx, &camera.viewport, &camera.combined, &identity, &identity);
    D3DXVec3Unproject(&uy, &sy_point, &camera.viewport, &camera.combined, &identity, &identity);
    const D3DXVECTOR3 dx = ux - p, dy = uy - p;
    const float ly = D3DXVec3Length(&dy), lx = D3DXVec3Length(&dx);
    const float sy = ly == 0 ? 0.0f : transform.worldSize[1] / ly;
    if (sy == transform.scale[1] && s0.x == transform.position[0] && s0.y == transform.position[1] &&
        s0.z == transform.position[2])
        return;
    transform.scale[0] = lx == 0 ? 0.0f : transform.worldSize[0] / lx;
    transform.scale[1] = sy;
    transform.position[0] = s0.x;
    transform.position[1] = s0.y;
    transform.position[2] = s0.z;
    transform.transformDirty = true;
}

void CArticulated::BuildTransform(const CViewSnapshot* camera)
{
    if (!transform.transformDirty) return;
    transform.transformDirty = false;
    D3DXMATRIX m, step;
    D3DXMatrixScaling(&m, transform.scale[0], transform.scale[1], 1);
    if (transform.rotation != 0) {
        float e = transform.rotationHeight * transform.scale[1];
        if (std::isnan(transform.rotationHeight)) {
            // Half the height of the bounds measured with the scale alone.
            transform.matrix = m;
            for (detail::CPartState* s : pose.drawList)
                for (int i = 0; i < (s->hasVert ? 5 : 4); ++i) {
                    D3DXVECTOR3 v;
                    D3DXVec3TransformCoord(&v, &s->positions[i], &m);
                    s->vertices[i].x = v.x, s->vertices[i].y = v.y;
                }
            float top = std::numeric_limits<float>::max(), bottom = -top;
            for (const detail::CPartState* s : pose.drawList)
                if (s->part->type == ss::part_normal)
                    for (int i = 0; i < (s->hasVert ? 5 : 4); ++i) {
                        top = std::min(top, std::trunc(s->vertices[i].y));
                        bottom = std::max(bottom, std::trunc(s->vertices[i].y));
                    }
            e = top <= bottom ? (bottom - top) * 0.5f : 0.0f;
        }
        D3DXMatrixTranslation(&step, 0, e, 0);
        m *= step;
        D3DXMatrixRotationZ(&step, transform.rotation);
        m *= step;
        D3DXMatrixTranslation(&step, 0, -e, 0);
        m *= step;
    }
    if (transform.flipX) m *= *D3DXMatrixScaling(&step, -1, 1, 1);
    if (transform.flipY) m *= *D3DXMatrixScaling(&step, 1, -1, 1);
    m *= *D3DXMatrixTranslation(&step, transform.position[0], transform.position[1], transform.position[2]);
    transform.matrix = m;
    pose.screenDirty = true;
    (void)camera;
}

void CArticulated::ToScreen()
{
    pose.screenDirty = false;
    const bool clamp = transform.worldPlaced && !std::isnan(pose.groundHeight) &&
                       scene_camera.eye.y > scene_camera.at.y && scene_camera.has_inverse;
    for (detail::CPartState* s : pose.drawList) {
        const int count = s->hasVert ? 5 : 4;
        for (int i = 0; i < count; ++i) {
            D3DXVECTOR3 v;
            D3DXVec3TransformCoord(&v, &s->positions[i], &transform.matrix);
            detail::vertex_t& out = s->vertices[i];
            out.x = v.x, out.y = v.y, out.rhw = 1.0f;
            if (!transform.worldPlaced) {
                out.z = transform.position[2];
                continue;
            }
            const D3DXVECTOR3 near_point(v.x, v.y, 0), far_point(v.x, v.y, 1);
            D3DXVECTOR3 hit;
            out.z = D3DXPlaneIntersectLine(&hit, &transform.screenPlane, &near_point, &far_point) ? hit.z : v.z;
            if (!clamp) continue;
            // Never deeper than the ground under the vertex: the line from the eye through
            // the vertex meets the ground plane there.
            const D3DXVECTOR3 screen_point(v.x, v.y, out.z);
            D3DXVECTOR3 world, ground;
            D3DXVec3TransformCoord(&world, &screen_point, &scene_camera.screen_to_world);
            if (D3DXPlaneIntersectLine(&ground, &ground_plane(pose.groundHeight), &scene_camera.eye, &world)) {
                D3DXVECTOR3 back;
                D3DXVec3TransformCoord(&back, &ground, &scene_camera.screen);
                out.z = std::min(out.z, back.z);
            }
        }
    }
}

void CArticulated::Prepare(const CViewSnapshot* camera)
{
    EnsurePose();
    BuildTransform(camera);
    if (pose.screenDirty) ToScreen();
}

void CArticulated::GetBounds(float out[4], const CViewSnapshot* camera, const blend_filter_t& filter)
{
    const float* p = transform.position;
    out[0] = out[2] = p[0];
    out[1] = out[3] = p[1];
    if (!pose.visible) return;
    CViewSnapshot captured;
    if (!camera && transform.worldPlaced) {
        captured.Capture();
        camera = &captured;
    }
    if (camera && transform.worldPlaced) ProjectToScreen(*camera);
    if (!(p[2] >= 0 && p[2] <= 1)) return;
    Prepare(camera);
    long long min_x = std::numeric_limits<long long>::max(), min_y = min_x;
    long long max_x = std::numeric_limits<long long>::min(), max_y = max_x;
    for (const detail::CPartState* s : pose.drawList) {
        if (s->part->type != ss::part_normal || !passes(filter, remapped_blend(s->blend))) continue;
        for (int i = 0; i < (s->hasVert ? 5 : 4); ++i) {
            const auto x = static_cast<long long>(s->vertices[i].x), y = static_cast<long long>(s->vertices[i].y);
            min_x = std::min(min_x, x), max_x = std::max(max_x, x);
            min_y = std::min(min_y, y), max_y = std::max(max_y, y);
        }
    }
    if (min_x > max_x) min_x = max_x = static_cast<long long>(p[0]);
    if (min_y > max_y) min_y = max_y = static_cast<long long>(p[1]);
    out[0] = static_cast<float>(min_x) + 0.5f;
    out[1] = static_cast<float>(min_y) + 0.5f;
    out[2] = static_cast<float>(max_x) + 0.5f;
    out[3] = static_cast<float>(max_y) + 0.5f;
}

} // namespace articulated
