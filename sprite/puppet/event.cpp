#include "sprite/puppet/event.h"

#include "base/seams.h"
#include "core/effect_port.h"
#include "hvlib/hvdl/read.h"
#include "sound/buffer_cache.h"
#include "sprite/puppet/implement.h"
#include "sprite/puppet/locater.h"

#include <cmath>
#include <limits>

namespace halvex::puppet {

namespace {
class play_se_t final : public event_sound_t {
public:
    // The returned buffer is let go at once; the sound plays on by itself.
    void play(const char* name, float volume) override { play_se(name, volume, 0.0f); }
};
play_se_t play_se_sound;
seams::slot_t<event_sound_t> event_sound(play_se_sound);
} // namespace

void set_event_sound(event_sound_t* sound)
{
    event_sound.install("set_event_sound", sound);
}

void sound_t::fire(puppet_t*, implement_t&) const
{
    event_sound->play(name.c_str(), volume);
}

void callback_t::fire(puppet_t* owner, implement_t& puppet) const
{
    if (owner && puppet.event_callback) puppet.event_callback(owner, value, argument);
}

void smoke_t::fire(puppet_t*, implement_t& puppet) const
{
    const std::unique_ptr<locater_t> locater = puppet.make_locater_at(point);
    if (!locater) return;
    core::creation_group_scope_t group(true);
    const float s = puppet.scale * puppet.horizontal_factor * size;
    const D3DXVECTOR3 p = *locater->position();
    const float position[3] = {p.x, p.y, p.z};
    // Effect 3 is the smoke cloud, effect 2 the puff.
    DispatchEffectScaled(cloud ? 3 : 2, position, nullptr, s);
}

event_map_t read_events(const hvdl_node_t& list)
{
    event_map_t events;
    if (!list.is_array()) return events;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const hvdl_node_t entry = list[i];
        if (!entry.is_array() || entry.size() < 2) continue;
        const auto kind = hvdl_node_to_int(entry[std::size_t(0)]);
        if (!kind) continue;
        const double time = hvdl_read_real(entry[std::size_t(1)], nan);
        if (std::isnan(time)) continue;
        std::unique_ptr<event_t> event;
        switch (kind.value) {
        case 0: {
            auto e = std::make_unique<sound_t>();
            if (auto name = hvdl_node_to_string(entry[std::size_t(2)])) e->name = *name;
            e->volume = hvdl_node_to_float_or(entry[std::size_t(3)], e->volume);
            event = std::move(e);
            break;
        }
        case 1: {
            auto e = std::make_unique<callback_t>();
            e->value = hvdl_node_to_int_or(entry[std::size_t(2)], e->value);
            e->argument = hvdl_read_real(entry[std::size_t(3)], e->argument);
            event = std::move(e);
            break;
        }
        case 2: {
            auto e = std::make_unique<smoke_t>();
            e->point = hvdl_node_to_int_or(entry[std::size_t(2)], e->point);
            e->size = hvdl_node_to_float_or(entry[std::size_t(3)], e->size);
            const auto cloud = hvdl_node_to_bool(entry[std::size_t(4)]);
            e->cloud = cloud.valid && cloud.value;
            event = std::move(e);
            break;
        }
        default: continue;
        }
        events.emplace(time, std::move(event));
    }
    return events;
}

} // namespace halvex::puppet
