#include "graphics/collision/collision.h"

#include "base/log.h"
#include "platform/d3dx/xfile.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <new>
#include <tuple>

CCollision* current_collision = nullptr;

namespace {

std::vector<CCollision*>& list()
{
    static std::vector<CCollision*> collisions;
    return collisions;
}

// cos 60°: flatter triangles can be walked on.
constexpr float kWalkableNormalY = 0.5f;
constexpr float kWeld = 1e-3f;
constexpr float kInside = 1e-5f;

struct xz {
    float x, z;
};

float cross2(xz a, xz b)
{
    return a.x * b.z - a.z * b.x;
}

xz vertex_xz(const CCollision& c, int t, int k)
{
    const auto& v = c.vertices[size_t(c.triangles[size_t(t)].v[k])];
    return {v.x, v.z};
}

// Signed side of p against the edge k of triangle t, positive inside whatever the winding.
float edge_side(const CCollision& c, int t, int k, xz p)
{
    const xz a = vertex_xz(c, t, k), b = vertex_xz(c, t, (k + 1) % 3), o = vertex_xz(c, t, (k + 2) % 3);
    const float s = cross2({b.x - a.x, b.z - a.z}, {p.x - a.x, p.z - a.z});
    const float ref = cross2({b.x - a.x, b.z - a.z}, {o.x - a.x, o.z - a.z});
    return ref < 0 ? -s : s;
}

bool inside(const CCollision& c, int t, xz p)
{
    for (int k = 0; k < 3; ++k)
        if (edge_side(c, t, k, p) < -kInside) return false;
    return true;
}

} // namespace

const std::vector<CCollision*>& collision_list()
{
    return list();
}

void CCollision::Release()
{
    if (--ref > 0) return;
    std::erase(list(), this);
    if (current_collision == this) current_collision = nullptr;
    delete this;
}

void CCollision::Build(std::vector<vertex_t> verts, const std::vector<int>& indices)
{
    vertices = std::move(verts);
    triangles.clear();
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        triangle_t t{};
        for (int k = 0; k < 3; ++k) {
            t.v[k] = indices[i + size_t(k)];
            t.neighbour[k] = -1;
        }
        const vertex_t &a = vertices[size_t(t.v[0])], &b = vertices[size_t(t.v[1])], &c = vertices[size_t(t.v[2])];
        const float e1[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, e2[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
        float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (len < 1e-12f) continue; // degenerate
        for (int k = 0; k < 3; ++k)
            t.normal[k] = n[k] / len;
        // Either winding may face up; a walk mesh only cares how flat the surface is.
        t.walkable = std::fabs(t.normal[1]) >= kWalkableNormalY;
        triangles.push_back(t);
    }
    std::map<std::pair<int, int>, std::pair<int, int>> edges; // sorted vertex pair → (triangle, edge)
    for (size_t ti = 0; ti < triangles.size(); ++ti) {
        triangle_t& t = triangles[ti];
        if (!t.walkable) continue;
        for (int k = 0; k < 3; ++k) {
            auto key = std::minmax(t.v[k], t.v[(k + 1) % 3]);
            auto it = edges.find(key);
            if (it == edges.end()) {
                edges[key] = {int(ti), k};
            } else {
                t.neighbour[k] = it->second.first;
                triangles[size_t(it->second.first)].neighbour[it->second.second] = int(ti);
            }
        }
    }
}

float CCollision::HeightAt(int t, float x, float z) const
{
    const triangle_t& tr = triangles[size_t(t)];
    const vertex_t& a = vertices[size_t(tr.v[0])];
    // Plane n·(p − a) = 0 solved for y.
    return a.y - (tr.normal[0] * (x - a.x) + tr.normal[2] * (z - a.z)) / tr.normal[1];
}

int CCollision::FindTriangle(float x, float y, float z) const
{
    int best = -1;
    float best_d = 0;
    for (size_t i = 0; i < triangles.size(); ++i) {
        if (!triangles[i].walkable || !inside(*this, int(i), {x, z})) continue;
        const float d = std::fabs(HeightAt(int(i), x, z) - y);
        if (best < 0 || d < best_d) {
            best = int(i);
            best_d = d;
        }
    }
    return best;
}

HRESULT Collision_LoadFromMemory(CCollision** out, const void* bytes, size_t size, const char* name)
{
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    const char* label = name ? name : "";
    platform::d3dx::hierarchy h;
    std::string error;
    if (!platform::d3dx::load_hierarchy_from_memory(bytes, size, h, error)) {
        log_printf("Collision: %s: %s", label, error.c_str());
        return E_FAIL;
    }
    try {
        // Weld the vertices so that triangles sharing an edge become neighbours.
        std::map<std::tuple<long, long, long>, int> welded;
        std::vector<CCollision::vertex_t> verts;
        std::vector<int> indices;
        platform::d3dx::for_each_mesh_container(
            h.root.get(), [&](platform::d3dx::frame& f, platform::d3dx::mesh_container& m) {
                for (uint32_t idx : m.indices) {
                    if (idx >= m.positions.size()) continue;
                    const auto p = platform::d3dx::transform_coord(m.positions[idx], f.combined);
                    auto key =
                        std::make_tuple(std::lround(p.x / kWeld), std::lround(p.y / kWeld), std::lround(p.z / kWeld));
                    auto [it, added] = welded.try_emplace(key, int(verts.size()));
                    if (added) verts.push_back({p.x, p.y, p.z});
                    indices.push_back(it->second);
                }
            });
        auto* c = new CCollision;
        c->name = label;
        c->Build(std::move(verts), indices);
        if (c->triangles.empty()) {
            delete c;
            log_printf("Collision: %s: %s", label, "no triangles to walk on");
            return E_FAIL;
        }
        list().push_back(c);
        current_collision = c;
        *out = c;
        return S_OK;
    } catch (const std::bad_alloc&) {
        log_printf("Collision_Load: %s", "out of memory.");
        return E_OUTOFMEMORY;
    }
}

bool CollisionPlaceWalker(CCollision* c, collision_walker_t* w, const float position[3])
{
    if (!c) c = current_collision;
    if (!c || !w || !position) return false;
    const int t = c->FindTriangle(position[0], position[1], position[2]);
    if (t < 0) return false;
    w->position[0] = position[0];
    w->position[1] = c->HeightAt(t, position[0], position[2]);
    w->position[2] = position[2];
    w->triangle = t;
    return true;
}

bool CollisionMoveWalker(CCollision* c, collision_walker_t* w, const float displacement[3])
{
    if (!c) c = current_collision;
    if (!c || !w || !displacement || w->triangle < 0 || size_t(w->triangle) >= c->triangles.size()) return false;
    int t = w->triangle;
    xz p{w->position[0], w->position[2]};
    xz q{p.x + displacement[0], p.z + displacement[2]};
    // Each step crosses into a neighbour or slides once along a wall.
    for (int step = 0; step < 64; ++step) {
        if (inside(*c, t, q)) {
            p = q;
            break;
        }
        // The edge the path leaves through: the one q lies outside of, nearest along the path.
        int exit = -1;
        float exit_s = 2;
        for (int k = 0; k < 3; ++k) {
            const float sp = edge_side(*c, t, k, p), sq = edge_side(*c, t, k, q);
            if (sq >= -kInside) continue;
            const float s = sp <= 0 ? 0 : sp / (sp - sq);
            if (s < exit_s) {
                exit_s = s;
                exit = k;
            }
        }
        if (exit < 0) {
            p = q;
            break;
        }
        const xz e{p.x + (q.x - p.x) * exit_s, p.z + (q.z - p.z) * exit_s};
        const int next = c->triangles[size_t(t)].neighbour[exit];
        if (next >= 0) {
            t = next;
            p = e;
            continue;
        }
        // Wall: keep the part of the remaining move that runs along it.
        const xz a = vertex_xz(*c, t, exit), b = vertex_xz(*c, t, (exit + 1) % 3);
        xz u{b.x - a.x, b.z - a.z};
        const float len = std::sqrt(u.x * u.x + u.z * u.z);
        if (len <= 0) {
            p = e;
            break;
        }
        u = {u.x / len, u.z / len};
        const xz rest{q.x - e.x, q.z - e.z};
        const float along = rest.x * u.x + rest.z * u.z;
        // Stay a hair inside so the next test sees the point in this triangle.
        const xz o = vertex_xz(*c, t, (exit + 2) % 3);
        const float ox = o.x - e.x, oz = o.z - e.z, ol = std::sqrt(ox * ox + oz * oz);
        p = ol > 0 ? xz{e.x + ox / ol * 1e-4f, e.z + oz / ol * 1e-4f} : e;
        q = {p.x + u.x * along, p.z + u.z * along};
        if (std::fabs(along) < 1e-6f) break;
    }
    if (!inside(*c, t, p)) {
        // Numerical edge cases: settle on whatever walkable triangle holds the point.
        const int found = c->FindTriangle(p.x, w->position[1], p.z);
        if (found < 0) return true; // stay where the walker was
        t = found;
    }
    w->triangle = t;
    w->position[0] = p.x;
    w->position[2] = p.z;
    w->position[1] = c->HeightAt(t, p.x, p.z);
    return true;
}
