#pragma once
// Keeps a number of effects live from a gallery list: each one that ends is replaced by the
// next id of the list, at the next place of a 20 × 20 grid 2 units apart round the centre.
#include "effect/core/effect.h"
#include "effect/scene/eff_gallery.h"

#include <cstddef>
#include <vector>

namespace bench {

class live_list_t {
public:
    explicit live_list_t(const std::vector<int>& ids) : ids_(ids) {}

    void top_up(unsigned live)
    {
        while (LiveEffectCount() < live) {
            const D3DXVECTOR3 p(float(made_ % 20) * 2 - 20, 0, float(made_ / 20 % 20) * 2 - 20);
            tarquen::effect_gallery_t::PlayKept(ids_[next_++ % ids_.size()], p);
            ++made_;
        }
    }

private:
    const std::vector<int>& ids_;
    std::size_t next_ = 0;
    int made_ = 0;
};

} // namespace bench
