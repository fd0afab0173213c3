#pragma once
// A battle presentation on a headless core with a "btActor" table written in the test.
#include "battle/info_fixture.h"
#include "core/core.h"
#include "interface/actor/actor.h"
#include "interface/implement.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace halvex::Interface::testing {

inline constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();

// A sprite kind of scale 1 with no offsets, flags or shadow.
inline actorinf_t kind(std::int32_t key, int letter = 'S', std::int32_t number = 1)
{
    actorinf_t r{};
    r.key = key;
    r.puppet_kind = letter;
    r.number = number;
    r.scale_factor = 1.0f;
    r.footprint_factor = r.height_factor = nan_f;
    return r;
}

// Copies `text` into a fixed field without a terminating NUL when it fills the field.
template <std::size_t N> void set_field(char (&field)[N], const std::string& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(N, text.size()));
}

class actor_fixture : public info_fixture {
protected:
    void SetUp() override
    {
        register_interface_table_reset();
        info_fixture::SetUp();
        implement = make_pre_shared<implement_t>(core, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        implement.reset();
        info_fixture::TearDown();
    }

    void write_kinds(const std::vector<actorinf_t>& kinds)
    {
        std::vector<record_builder> records;
        for (const auto& k : kinds)
            records.push_back(record_builder(sizeof k).put(0, k));
        write_data("btActor", fld1_file(sizeof(actorinf_t), records));
    }

    // An actor of the kind as the registry makes it: facing from the direction, world position
    // from the caller.
    std::shared_ptr<actor_t> make_actor(const unit_actor_init_t& init, const core::vec3_t& world = {})
    {
        actor_setup_t setup;
        setup.implement = implement.get();
        setup.record = unit_info(init.kind_id);
        setup.cell[0] = init.cell[0];
        setup.cell[1] = init.cell[1];
        setup.world = world;
        setup.facing = facing_of_direction(init.direction);
        setup.puppet_option = init.puppet_option;
        setup.effect_option = init.effect_option;
        return setup.record ? make_pre_shared<actor_t>(init, setup) : nullptr;
    }
    static unit_actor_init_t init_of(std::int32_t unit_id, std::int32_t kind_id)
    {
        unit_actor_init_t init;
        init.unit_id = unit_id;
        init.kind_id = kind_id;
        return init;
    }

    core::core_t core;
    std::shared_ptr<implement_t> implement;
};

} // namespace halvex::Interface::testing
