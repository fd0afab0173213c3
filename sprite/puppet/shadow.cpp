#include "sprite/puppet/shadow.h"

#include "base/path.h"
#include "graphics/texture/texture.h"
#include "sprite/puppet/locater.h"

#include <algorithm>
#include <cmath>

namespace halvex::puppet {
namespace {

using vertex_t = core::ROUND_SHADOW::vertex_t;

// A unit square in the ground plane, centred on the origin.
constexpr std::array<vertex_t, 4> quad{{
    {-0.5f, 0, -0.5f, 0, 0, 0},
    {0.5f, 0, -0.5f, 0, 1, 0},
    {-0.5f, 0, 0.5f, 0, 0, 1},
    {0.5f, 0, 0.5f, 0, 1, 1},
}};
constexpr std::uint16_t pattern[6] = {0, 2, 1, 3, 1, 2};

// One batch for every shadow while anything holds it; a new core makes a new one.
std::shared_ptr<core::ROUND_SHADOW::shadow_t> shared_batch(core::core_t& core)
{
    static std::weak_ptr<core::ROUND_SHADOW::shadow_t> live;
    if (auto batch = live.lock()) return batch;
    auto batch = std::make_shared<core::ROUND_SHADOW::shadow_t>(round_shadow_picture());
    live = batch;
    core::ROUND_SHADOW::keep_round_shadow(core, batch);
    return batch;
}

} // namespace

std::shared_ptr<graphic::texture_t> round_shadow_picture()
{
    const char* path = ResourcePath(resource_path_table, resource_kind::picture, "battle\\shadow");
    return path ? graphic::make_file_texture(path) : nullptr;
}

void warm_up_round_shadow(const std::shared_ptr<graphic::texture_t>& picture)
{
    core::ROUND_SHADOW::shadow_t batch(picture);
    // The unit quad stood up to face the target.
    for (vertex_t v : quad) {
        v.y = v.z;
        v.z = 0.5f;
        v.colour = 0x80FFFFFFu;
        batch.vertices.push_back(v);
    }
    batch.indices.assign(std::begin(pattern), std::end(pattern));
    batch.render(0);
}

shadow_t::shadow_t(core::core_t& core, const D3DXVECTOR3& offset, std::vector<std::unique_ptr<locater_t>> points,
                   float strength, float k)
    : batch_(shared_batch(core)), points_(std::move(points)), strength_(strength), offset_(offset),
      has_offset_(offset.x != 0 || offset.y != 0 || offset.z != 0), k_(k), vertices_(quad)
{
}

shadow_t::~shadow_t() = default;

void shadow_t::set_alpha(int a)
{
    requested_alpha_ = a;
    const int v = std::max(0, int(a * alpha_factor_));
    // Darker than 255 is drawn as the same quad several times.
    passes_ = v / 255 + 1;
    const D3DCOLOR colour = D3DCOLOR(v / passes_) << 24 | 0x00ffffffu;
    if (colour == colour_) return;
    colour_ = colour;
    for (auto& vertex : vertices_)
        vertex.colour = colour;
}

void shadow_t::update_and_submit(const D3DXVECTOR3& at, float zoom_)
{
    D3DXVECTOR3 centre = at;
    if (!points_.empty()) {
        scratch_.clear();
        for (const auto& l : points_)
            scratch_.push_back(*l->position());
        if (scratch_.size() == 1) {
            centre.x = scratch_[0].x;
            centre.z = scratch_[0].z;
        } else if (scratch_.size() == 2) {
            centre.x = (scratch_[0].x + scratch_[1].x) / 2;
            centre.z = (scratch_[0].z + scratch_[1].z) / 2;
        } else {
            D3DXVECTOR3 c;
            float radius = 0;
            if (SUCCEEDED(D3DXComputeBoundingSphere(scratch_.data(), DWORD(scratch_.size()), sizeof(D3DXVECTOR3), &c,
                                                    &radius))) {
                centre.x = c.x;
                centre.z = c.z;
            }
        }
        centre.y = std::max(centre.y, 1.0f);
    }
    if (has_offset_) {
        centre.x += offset_.x;
        centre.z += offset_.z;
    }
    const bool changed = centre.x != last_centre_.x || centre.y != last_centre_.y || centre.z != last_centre_.z;
    last_centre_ = centre;
    bool geometry = changed;
    if (zoom_ != last_zoom_) {
        last_zoom_ = zoom_;
        const float f = std::min(1.5f, std::cbrt(zoom_ * k_));
        alpha_factor_ = f * strength_ / 100.0f;
        set_alpha(requested_alpha_);
        geometry = true;
    }
    if (geometry) {
        // Flattened onto the ground, 0.2 above it.
        const float s = zoom_ * k_;
        for (std::size_t i = 0; i < 4; ++i) {
            vertices_[i].x = quad[i].x * s + centre.x;
            vertices_[i].y = 0.2f + (has_offset_ ? offset_.y : 0.0f);
            vertices_[i].z = quad[i].z * s + centre.z;
        }
    }
    if ((colour_ >> 24) <= 8 || last_generation_ == batch_->generation) return;
    const std::size_t base = batch_->vertices.size();
    // The batch's indices are 16-bit: a quad that would not fit is left out.
    if (base + 4 > 0x10000) return;
    last_generation_ = batch_->generation;
    for (int p = 0; p < passes_; ++p)
        for (std::uint16_t i : pattern)
            batch_->indices.push_back(std::uint16_t(base + i));
    batch_->vertices.insert(batch_->vertices.end(), vertices_.begin(), vertices_.end());
}

} // namespace halvex::puppet
