// The shapes of the grid overlays and the floor's caches of them.
#include "battle/floor/floor.h"
#include "battle/floor/overlay.h"

#include <algorithm>
#include <limits>

namespace halvex::stratum {

namespace {
constexpr float line_height = 0.2f;

void add_square(points_t& out, const D3DXVECTOR3& c)
{
    const float h = 2.0f;
    out.push_back({c.x - h, line_height, c.z + h});
    out.push_back({c.x + h, line_height, c.z + h});
    out.push_back({c.x + h, line_height, c.z - h});
    out.push_back({c.x - h, line_height, c.z - h});
    out.push_back({c.x - h, line_height, c.z + h});
}

void add_unset_square(points_t& out)
{
    out.insert(out.end(), 5, D3DXVECTOR3(nan_f, nan_f, nan_f));
}

std::shared_ptr<const points_t> cell_squares(const std::vector<grid_point_t>& cells)
{
    auto out = std::make_shared<points_t>();
    for (const grid_point_t& p : cells) {
        if (p.x == INT_MIN || p.z == INT_MIN)
            add_unset_square(*out);
        else
            add_square(*out, int_point_world(p));
    }
    if (out->empty()) add_unset_square(*out);
    return out;
}

std::shared_ptr<const points_t> ray_squares(const ROGUE::CRogueMap& map, int dir, grid_point_t from)
{
    auto out = std::make_shared<points_t>();
    if (dir >= 0 && dir < 8 && from.x != INT_MIN && from.z != INT_MIN) {
        const grid_offset_t step = dir_offset(static_cast<std::uint32_t>(dir));
        for (grid_point_t p{from.x + step.dx, from.z + step.dz}; map.tile_inside(p.x, p.z) && map.tile(p.x, p.z).carved;
             p = {p.x + step.dx, p.z + step.dz})
            add_square(*out, int_point_world(p));
    }
    if (out->empty()) add_unset_square(*out);
    return out;
}

// The live entry with an equal key, else a new one; expired entries are dropped on the way.
template <class Key, class T, class Make>
std::shared_ptr<T> cached(std::vector<std::pair<Key, std::weak_ptr<T>>>& list, const Key& key, Make make)
{
    std::erase_if(list, [](const auto& e) { return e.second.expired(); });
    for (const auto& [k, weak] : list)
        if (k == key)
            if (auto live = weak.lock()) return live;
    std::shared_ptr<T> made = make();
    list.emplace_back(key, made);
    return made;
}
} // namespace

points_t grid_segments(const ROGUE::CRogueMap& map)
{
    points_t out;
    const auto carved = [&](int x, int z) { return map.tile_inside(x, z) && map.tile(x, z).carved; };
    for (int z = 1; z < map.tile_height; ++z) {
        for (int x = 1; x < map.tile_width; ++x) {
            if (!carved(x, z)) continue;
            const D3DXVECTOR3 c = int_point_world({x, z});
            const float l = c.x - 2.5f, r = c.x + 2.5f, t = c.z + 2.5f, b = c.z - 2.5f;
            if (!carved(x - 1, z)) out.insert(out.end(), {{l, line_height, t}, {l, line_height, b}});
            if (!carved(x, z - 1)) out.insert(out.end(), {{l, line_height, t}, {r, line_height, t}});
            out.insert(out.end(), {{r, line_height, t}, {r, line_height, b}});
            out.insert(out.end(), {{l, line_height, b}, {r, line_height, b}});
        }
    }
    return out;
}

implement_t::grid_line_t::grid_line_t(std::shared_ptr<const points_t> segments)
    : base_line_t(std::move(segments), 2, 0xffffffffu, 0, 8.0f, false)
{
}

implement_t::raw_grid_pts_t::raw_grid_pts_t(std::uint32_t colour, const std::vector<grid_point_t>& cells)
    : base_line_t(cell_squares(cells), 5, colour, 0, 3.0f, true)
{
}

implement_t::raw_grid_dir_t::raw_grid_dir_t(const ROGUE::CRogueMap& map, std::uint32_t colour, int dir,
                                            grid_point_t from)
    : base_line_t(ray_squares(map, dir, from), 5, colour, 0, 3.0f, true)
{
}

floor_t::drawer_caches_t& floor_t::caches()
{
    if (!drawer_caches_) drawer_caches_ = std::make_unique<drawer_caches_t>();
    return *drawer_caches_;
}

std::shared_ptr<implement_t::grid_line_t> floor_t::grid_line()
{
    drawer_caches_t& c = caches();
    if (auto live = c.grid.lock()) return live;
    if (!c.segments) c.segments = std::make_shared<const points_t>(map ? grid_segments(*map) : points_t{});
    auto made = std::make_shared<implement_t::grid_line_t>(c.segments);
    made->attach(draw_registry);
    c.grid = made;
    return made;
}

std::shared_ptr<implement_t::raw_grid_pts_t> floor_t::find_drawer(std::uint32_t colour,
                                                                  const std::vector<grid_point_t>& cells)
{
    return cached(caches().outlines, std::make_pair(colour, cells), [&] {
        auto made = std::make_shared<implement_t::raw_grid_pts_t>(colour, cells);
        made->attach(draw_registry);
        return made;
    });
}

std::shared_ptr<implement_t::raw_grid_box_t> floor_t::make_grid_box(const std::vector<grid_point_t>& cells)
{
    constexpr std::uint32_t colour = 0x80ff4000u;
    return cached(caches().boxes, std::make_pair(colour, cells), [&] {
        auto made = std::make_shared<implement_t::raw_grid_box_t>(cells, colour);
        made->attach(draw_registry, advance_registry);
        return made;
    });
}

std::shared_ptr<implement_t::raw_grid_dir_t> floor_t::make_ray(std::uint32_t colour, int dir, grid_point_t from)
{
    return cached(caches().rays, std::make_tuple(colour, dir, from), [&] {
        auto made = std::make_shared<implement_t::raw_grid_dir_t>(*map, colour, dir, from);
        made->attach(draw_registry);
        return made;
    });
}

std::shared_ptr<implement_t::grid_dir_t> floor_t::make_grid_dir(const grid_rect_t& r, int kind)
{
    return cached(caches().marks, std::make_pair(kind, r), [&] {
        auto made = std::make_shared<implement_t::grid_dir_t>();
        constexpr std::uint32_t orange = 0xffff8000u;
        switch (kind) {
        case 0:
            for (int x = r.x0; x < r.x1; ++x)
                made->rays.push_back(make_ray(orange, 0, {x, r.z0}));
            break;
        case 2:
            for (int z = r.z0; z < r.z1; ++z)
                made->rays.push_back(make_ray(orange, 2, {r.x1 - 1, z}));
            break;
        case 4:
            for (int x = r.x0; x < r.x1; ++x)
                made->rays.push_back(make_ray(orange, 4, {x, r.z1 - 1}));
            break;
        case 6:
            for (int z = r.z0; z < r.z1; ++z)
                made->rays.push_back(make_ray(orange, 6, {r.x0, z}));
            break;
        case 1: made->rays.push_back(make_ray(orange, 1, {r.x1 - 1, r.z0})); break;
        case 3: made->rays.push_back(make_ray(orange, 3, {r.x1 - 1, r.z1 - 1})); break;
        case 5: made->rays.push_back(make_ray(orange, 5, {r.x0, r.z1 - 1})); break;
        case 7: made->rays.push_back(make_ray(orange, 7, {r.x0, r.z0})); break;
        default: break;
        }
        return made;
    });
}

std::shared_ptr<implement_t::grid_oblique_t> floor_t::make_grid_oblique(const grid_rect_t& r)
{
    return cached(caches().obliques, r, [&] {
        auto made = std::make_shared<implement_t::grid_oblique_t>();
        constexpr std::uint32_t yellow = 0xffffff00u;
        made->rays = {make_ray(yellow, 1, {r.x1 - 1, r.z0}), make_ray(yellow, 3, {r.x1 - 1, r.z1 - 1}),
                      make_ray(yellow, 5, {r.x0, r.z1 - 1}), make_ray(yellow, 7, {r.x0, r.z0})};
        return made;
    });
}

std::shared_ptr<implement_t::grid_enclosed_t> floor_t::make_grid_enclosed(const grid_rect_t& r)
{
    auto& frames = caches().frames;
    if (auto it = frames.find(r); it != frames.end())
        if (auto live = it->second.lock()) return live;
    auto made = std::make_shared<implement_t::grid_enclosed_t>(r);
    made->attach(draw_registry);
    frames[r] = made;
    std::erase_if(frames, [](const auto& e) { return e.second.expired(); });
    return made;
}

} // namespace halvex::stratum
