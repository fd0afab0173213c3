#pragma once
// Actors of plain sprite kinds on a headless core, stepped one sub-step of game time at a time.
#include "interface/actor/actor_fixture.h"

#include <gtest/gtest.h>

namespace halvex::Interface::testing {

class attachments_fixture : public actor_fixture {
protected:
    static constexpr std::int32_t plain = 10, other_kind = 11;
    static constexpr double dt = core::core_t::sub_step_seconds;

    void SetUp() override
    {
        actor_fixture::SetUp();
        write_kinds({kind(plain), kind(other_kind, 'S', 2)});
    }

    std::shared_ptr<actor_t> actor_at(std::int32_t unit_id, const core::vec3_t& world)
    {
        auto made = make_actor(init_of(unit_id, plain), world);
        implement->actors[unit_id] = made;
        return made;
    }

    void step(int count = 1)
    {
        core::frame_context_t f;
        f.elapsed = dt;
        for (int i = 0; i < count; ++i)
            core.update(f);
    }
    // Sub-steps that cover the seconds.
    static int steps_for(double seconds) { return int(std::ceil(seconds / dt - 1e-9)); }

    static core::vec3_t puppet_position(const actor_t& a)
    {
        const auto& p = a.puppet->impl().position;
        return {p.x, p.y, p.z};
    }
};

inline void expect_near_vec(const core::vec3_t& v, float x, float y, float z, float tolerance = 1e-4f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

} // namespace halvex::Interface::testing
