#pragma once
// A battle presentation on a headless core over a 10 × 8 floor, with btSingly and btEffect
// records written in the test and an effect port that records what it is asked.
#include "interface/actor/actor_fixture.h"
#include "interface/command/command.h"
#include "interface/fake_effects.h"
#include "interface/records/effect_records.h"
#include "interface/scene/white_flash.h"

#include <memory>
#include <vector>

namespace halvex::Interface::testing {

// A record with every optional value unset.
inline singlyinf_t singly(std::int32_t key, std::int32_t effect_id)
{
    singlyinf_t r{};
    r.key = key;
    r.effect_id = effect_id;
    r.height_offset = r.scale = r.height_factor = r.scale_factor = nan_f;
    return r;
}

class scene_fixture : public actor_fixture {
protected:
    void SetUp() override
    {
        actor_fixture::SetUp();
        saved_dimensions_ = stratum::dimensions;
        stratum::set_dimensions(10, 8);
        unload_effect_record_tables();
    }
    void TearDown() override
    {
        unload_effect_record_tables();
        stratum::dimensions = saved_dimensions_;
        actor_fixture::TearDown();
    }

    template <class R> void write_records(const char* name, const std::vector<R>& rows)
    {
        std::vector<record_builder> records;
        for (const R& r : rows)
            records.push_back(record_builder(sizeof r).put(0, r));
        write_data(name, fld1_file(sizeof(R), records));
        unload_effect_record_tables();
    }
    void write_singly(const std::vector<singlyinf_t>& rows) { write_records("btSingly", rows); }
    void write_effects(const std::vector<effectinf_t>& rows) { write_records("btEffect", rows); }

    // A pushed command starts, and a callback does its work, at once.
    void run(const std::shared_ptr<callback_t>& command) { implement->primary_container()->push(command); }

    // One sub-step; a halted one suspends the battle, so nothing advances.
    void step(bool halted = false)
    {
        core::frame_context_t frame;
        frame.elapsed = core::core_t::sub_step_seconds;
        frame.halted = halted;
        core.update(frame);
    }

    std::vector<std::shared_ptr<white_t>> flashes()
    {
        std::vector<std::shared_ptr<white_t>> out;
        core.suiciders.for_each([&out](const std::shared_ptr<suicider::node_t>& node) {
            if (auto flash = std::dynamic_pointer_cast<white_t>(node)) out.push_back(flash);
        });
        return out;
    }

    static core::vec3_t world_of(const stratum::grid_rect_t& rect)
    {
        const D3DXVECTOR3 w = stratum::rect_center_world(rect);
        return {w.x, w.y, w.z};
    }

    fake_effects_t effects;

private:
    stratum::dimensions_t saved_dimensions_;
};

} // namespace halvex::Interface::testing
