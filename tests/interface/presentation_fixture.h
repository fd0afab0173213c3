#pragma once
// A headless frame core with a battle presentation on it, stepped one sub-step at a time, and
// commands that log what happens to them.
#include "core/core.h"
#include "interface/actor/actor.h"
#include "interface/heard_sound.h"
#include "interface/implement.h"
#include "sprite/puppet/puppet.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace halvex::Interface::testing {

// Ticks every sub-step and finishes after `ticks` of them (never when 0).
template <class Base> class ticking_t : public Base, public advancer::node_t {
public:
    template <class... Args>
    ticking_t(std::vector<std::string>& log, std::string name, int ticks, Args&&... args)
        : Base(std::forward<Args>(args)...), log(log), name(std::move(name)), left(ticks)
    {
    }
    void advance(const advancer::input_gate_t&) override
    {
        ++ticks;
        if (left > 0 && --left == 0) this->finish();
    }
    std::vector<std::string>& log;
    std::string name;
    int left;
    int ticks = 0;
};

// A sustained command that is not bound to an actor (as the waits are).
class timed_t : public ticking_t<sustained_command_t> {
public:
    timed_t(std::vector<std::string>& log, std::string name, int ticks, implement_t* implement)
        : ticking_t(log, std::move(name), ticks, implement)
    {
    }
    void begin() override
    {
        sustained_command_t::begin();
        log.push_back(name + "+");
    }
    void end() override
    {
        log.push_back(name + "-");
        sustained_command_t::end();
    }
};

// A move-like command on one unit's actor.
class actor_move_t : public ticking_t<sustained_actor_command_t> {
public:
    actor_move_t(std::vector<std::string>& log, std::string name, int ticks, implement_t* implement,
                 std::int32_t unit_id)
        : ticking_t(log, std::move(name), ticks, implement, unit_id)
    {
    }

protected:
    void on_begin(actor_t& actor) override { log.push_back(name + "+" + std::to_string(actor.unit_id)); }
    void on_end(actor_t* actor) override
    {
        log.push_back(name + "-" + (actor ? std::to_string(actor->unit_id) : std::string("none")));
    }
};

class presentation_fixture : public ::testing::Test {
protected:
    presentation_fixture()
    {
        implement = make_pre_shared<implement_t>(core, nullptr, &script_events, nullptr, nullptr);
        sound.heard = [this](const char* name, float volume) {
            sounds.push_back(std::string(name) + "@" + std::to_string(volume));
        };
    }

    // Runs one sub-step of game time.
    void step() { core.update(frame()); }
    static core::frame_context_t frame()
    {
        core::frame_context_t f;
        f.elapsed = core::core_t::sub_step_seconds;
        return f;
    }

    // An actor of a plain sprite kind at the origin.
    void add_actor(std::int32_t unit_id)
    {
        static const actorinf_t plain_kind{.key = 1, .puppet_kind = 'S'};
        unit_actor_init_t init;
        init.unit_id = unit_id;
        actor_setup_t setup;
        setup.implement = implement.get();
        setup.record = &plain_kind;
        implement->actors[unit_id] = make_pre_shared<actor_t>(init, setup);
    }

    // The product of the live values registered with the puppet: its opacity before drawing.
    static double puppet_opacity(const puppet::puppet_t& puppet)
    {
        double product = 1.0;
        if (auto& values = puppet.impl().opacities) values->each([&](double v) { product *= v; });
        return product;
    }

    std::shared_ptr<callback_t> logging(const std::string& text)
    {
        return implement->call([this, text] { log.push_back(text); });
    }

    std::string joined() const
    {
        std::string s;
        for (const auto& e : log)
            s += (s.empty() ? "" : " ") + e;
        return s;
    }

    core::core_t core;
    script_event_queue_t script_events;
    std::shared_ptr<implement_t> implement;
    std::vector<std::string> log;
    std::vector<std::string> sounds;
    testing::heard_sound_t sound;
};

} // namespace halvex::Interface::testing
