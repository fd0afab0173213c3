#pragma once
// Input for the click wait and the message boxes as the player gives it: events in the input
// log's words go through the input layer's own feed, and each frame polls the layer once and
// runs one sub-step of the frame core. The sounds the boxes play are recorded.
#include "core/core.h"
#include "graphics/input/di_application.h"
#include "interface/hud/click_wait.h"
#include "platform/input/dinput.h"
#include "platform/input/input_events.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace halvex::Interface::testing {

class box_input_fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::input::reset();
        di_application() = DIApplication{};
        DI_PollInput();
        played().clear();
        set_box_sound(&heard);
    }
    void TearDown() override
    {
        set_box_sound(nullptr);
        platform::input::reset();
        di_application() = DIApplication{};
    }

    // Feeds the events ("key down Return", "mouse down right", "pad 0 down a") and polls the
    // input layer.
    static void feed(std::initializer_list<const char*> events)
    {
        for (const char* words : events) {
            platform::input::input_event_t event;
            std::string error;
            ASSERT_TRUE(platform::input::parse_input_event(words, event, error)) << words << ": " << error;
            platform::input::push_input_event(event);
        }
        DI_PollInput();
    }
    // One frame of one sub-step.
    static core::frame_context_t one_step(core::frame_context_t context = {})
    {
        context.elapsed = core::core_t::sub_step_seconds;
        return context;
    }
    // Feeds the events and runs one sub-step.
    void frame(std::initializer_list<const char*> events = {})
    {
        feed(events);
        core.update(one_step());
    }

    static std::vector<std::string>& played()
    {
        static std::vector<std::string> names;
        return names;
    }

    struct heard_t final : box_sound_t {
        void play(const char* name) override { played().push_back(name); }
    } heard;
    core::core_t core;
};

// An input node after the boxes that counts the sub-steps it is offered free input in.
struct input_probe_t : inputter::node_t {
    int heard = 0;
    void input(inputter::state_t& state) override
    {
        if (state.accepts_input) ++heard;
    }
};

} // namespace halvex::Interface::testing
