#pragma once
// A puppet's soft round shadow: a quad on the ground under the puppet (or under the centre of
// its shadow points) whose darkness follows the puppet's alpha and size. Every shadow adds
// its quad to the core's round-shadow batch at most once per batch generation.
#include "graphics/core_render/round_shadow.h"
#include "platform/d3d9/d3dx9math.h"

#include <array>
#include <memory>
#include <vector>

namespace halvex::core {
class core_t;
}

namespace halvex::graphic {
class texture_t;
}

namespace halvex::puppet {

struct locater_t;

// The picture every round shadow is drawn with (null when the data has none).
std::shared_ptr<graphic::texture_t> round_shadow_picture();
// One round shadow with that picture drawn through the shadow batch with the device's states.
void warm_up_round_shadow(const std::shared_ptr<graphic::texture_t>& picture);

class shadow_t {
public:
    using vertex_t = core::ROUND_SHADOW::vertex_t;

    shadow_t(core::core_t& core, const D3DXVECTOR3& offset, std::vector<std::unique_ptr<locater_t>> points,
             float strength, float k);
    virtual ~shadow_t();

    void set_alpha(int a);
    void update_and_submit(const D3DXVECTOR3& position, float zoom);

    const std::shared_ptr<core::ROUND_SHADOW::shadow_t>& batch() const { return batch_; }
    const std::array<vertex_t, 4>& vertices() const { return vertices_; }
    int passes() const { return passes_; }
    float alpha_factor() const { return alpha_factor_; }
    const D3DXVECTOR3& offset() const { return offset_; }
    float strength() const { return strength_; }
    float size_factor() const { return k_; }

    // Written by the puppet's prepare.
    D3DXVECTOR3 position{0, 0, 0};
    float zoom = 0;

private:
    std::shared_ptr<core::ROUND_SHADOW::shadow_t> batch_;
    std::vector<std::unique_ptr<locater_t>> points_;
    std::vector<D3DXVECTOR3> scratch_;
    float strength_;
    int requested_alpha_ = 0;
    float alpha_factor_ = 1.0f;
    D3DCOLOR colour_ = 0;
    int passes_ = 1;
    D3DXVECTOR3 last_centre_{0, 0, 0};
    D3DXVECTOR3 offset_;
    bool has_offset_;
    float last_zoom_ = 0;
    float k_;
    int last_generation_ = -1; // no generation yet: the first one is always submitted
    std::array<vertex_t, 4> vertices_;
};

} // namespace halvex::puppet
