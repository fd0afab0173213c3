#include "puppet_fixture.h"

#include "testing/hvdl_json.h"

#include <cmath>

namespace puppet_test {
std::vector<std::uint8_t> hvdl_from_json(const std::string& text)
{
    return hvdl_json::from_json(text);
}

data_scope::data_scope(const std::string& json_text) : table(halvex::puppet::shared_t::acquire())
{
    table->kinds.clear();
    table->load(hvdl_from_json(json_text));
}

double fake_holder_t::variant_length(const std::string& name)
{
    for (int digit : {1, 2, 3, 4, 0}) {
        const auto it = animations.find(variant_name(name, 0, digit));
        if (it != animations.end()) return it->second;
    }
    return motion_length(name);
}

double fake_holder_t::motion_length(const std::string& name)
{
    const auto it = animations.find(name);
    return it == animations.end() ? 0 : it->second;
}

bool fake_holder_t::play_looped(const std::string& name, bool random)
{
    const std::string a = resolve(name, 0);
    calls.push_back("looped " + a + (random ? " random" : ""));
    if (!has_animation(a)) return false;
    playing = true;
    return true;
}

bool fake_holder_t::play_looped_from(const std::string& name, double start)
{
    const std::string a = resolve(name, 0);
    calls.push_back("from " + a + " " + std::to_string(start));
    if (!has_animation(a)) {
        stop();
        return false;
    }
    playing = true;
    return true;
}

bool fake_holder_t::play_times(const std::string& name, double start, int count)
{
    const std::string a = resolve(name, 0);
    calls.push_back("times " + a + " " + std::to_string(count));
    (void)start;
    if (!has_animation(a)) return false;
    playing = true;
    return true;
}

void fake_holder_t::stop()
{
    calls.push_back("stop");
    playing = false;
}

void fake_holder_t::advance(double dt)
{
    advanced += dt;
    steps.push_back(dt);
}

void fake_holder_t::place(const halvex::render::prepare_context_t*, const float*, const float* size, const float*,
                          std::uint32_t colour)
{
    ++placed;
    last_colour = colour;
    last_size[0] = size[0];
    last_size[1] = size[1];
}

std::unique_ptr<halvex::puppet::holder_t> fake_holder_t::clone() const
{
    auto out = std::make_unique<fake_holder_t>();
    copy_base_to(*out);
    out->animations = animations;
    return out;
}

effect_record& effects()
{
    static effect_record r;
    return r;
}

namespace {
// Effects are numbered handles into effects(); only ids other than 2 and 3 may make one.
class recording_port_t final : public halvex::core::idle_effect_port_t {
public:
    CEffect* dispatch(const halvex::core::EffectRequest& r) override
    {
        auto& e = effects();
        if (r.id == 2 || r.id == 3) {
            (r.id == 3 ? e.clouds : e.puffs).push_back({r.position[0], r.position[1], r.position[2], r.scale});
            return nullptr;
        }
        e.dispatched.push_back(r);
        e.group_flag_at_dispatch.push_back(EffectCreationGroupFlag);
        if (!e.create) return nullptr;
        return reinterpret_cast<CEffect*>(std::intptr_t(e.dispatched.size()));
    }
    bool registered(CEffect* h) override { return effects().registered.count(effect_number(h)) != 0; }
    void register_effect(CEffect* h, int) override { effects().registered.insert(effect_number(h)); }
    void unregister_effect(CEffect* h) override { effects().registered.erase(effect_number(h)); }
    void set_held(CEffect* h) override { effects().held.insert(effect_number(h)); }
    bool held(CEffect* h) override { return effects().held.count(effect_number(h)) != 0; }
    void set_position(CEffect* h, const float* p) override
    {
        effects().positions[effect_number(h)] = {p[0], p[1], p[2]};
    }
    void set_scale(CEffect* h, float v) override { effects().scales[effect_number(h)].push_back(v); }
    void destroy(CEffect* h) override { effects().destroyed.insert(effect_number(h)); }
};
recording_port_t recording_port;
} // namespace

void install_fake_effects()
{
    effects() = effect_record{};
    halvex::core::set_effect_port(&recording_port);
}

} // namespace puppet_test
