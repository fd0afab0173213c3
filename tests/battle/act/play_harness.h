#pragma once
// A headless stage for the act playback: a recording facade whose commands are driver nodes
// that note when they start and end, its two lanes driven at 1/59 s a frame, and orders that
// push named commands. A "busy" stand-in lasts its seconds, a wait its
// seconds, a watch until its object has gone; every other command ends as it starts.
#include "battle/act/orders.h"
#include "battle/act/playback.h"
#include "battle/act/recording_trace.h"
#include "testing/recording_interface.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace play_harness {

using namespace halvex::battle::act;
namespace Interface = halvex::Interface;
namespace driver = halvex::driver;

// One frame of the stage's lanes, in seconds.
inline constexpr double frame = Interface::recording_interface_t::frame_seconds;

struct span_t {
    std::string name;
    double start = -1.0, end = -1.0;
    std::vector<double> values;
    // The call that started, and the units it concerns.
    Interface::call_t call;
    std::vector<std::int32_t> units;
};

class stage_interface_t : public Interface::recording_interface_t {
public:
    using Interface::recording_interface_t::run;
    class probe_t : public Interface::call_node_t {
    public:
        explicit probe_t(stage_interface_t& stage) : stage_(stage) {}
        void begin() override
        {
            index_ = stage_.spans.size();
            stage_.spans.push_back({text.empty() ? command : text, stage_.now, -1.0, values, *this, units});
            if (function) std::exchange(function, {})();
            if (releases) token.reset();
            // A wait lasts its seconds, and so does a stand-in that is given some.
            remaining_ = seconds;
            if (remaining_ > 0.0 || (done && !done())) return;
            finish();
        }
        void end() override { stage_.spans[index_].end = stage_.now; }
        void on_drive(double seconds) override
        {
            if (done) {
                if (done()) finish();
                return;
            }
            remaining_ -= seconds;
            if (remaining_ <= 1e-9) finish();
        }

    private:
        stage_interface_t& stage_;
        std::size_t index_ = 0;
        double remaining_ = 0.0;
    };

    driver::predicate_t is_actors(std::vector<std::int32_t> unit_ids) const override
    {
        return [ids = std::move(unit_ids)](const driver::node_t& node) {
            const auto* probe = dynamic_cast<const probe_t*>(&node);
            if (!probe || node.finished()) return false;
            for (const std::int32_t id : probe->units)
                if (id != 0 && std::find(ids.begin(), ids.end(), id) != ids.end()) return true;
            return false;
        };
    }

    // A command by that name that ends as it starts, unless it is a "busy" one.
    std::shared_ptr<Interface::call_node_t> named(const char* name, std::vector<double> values = {})
    {
        return stand_in(name, std::move(values));
    }
    // Drives both lanes for that many seconds of frames.
    void run(double seconds)
    {
        for (double t = 0.0; t < seconds - 1e-9; t += frame_seconds) {
            primary_lane().drive(frame_seconds);
            secondary_lane().drive(frame_seconds);
            now += frame_seconds;
        }
    }
    // When the first command of that name started; -1 when none did.
    double start_of(const std::string& name) const
    {
        for (const span_t& s : spans)
            if (s.name == name) return s.start;
        return -1.0;
    }
    // The start in whole frames, for exact comparisons.
    int frame_of(const std::string& name) const
    {
        const double s = start_of(name);
        return s < 0.0 ? -1 : int(std::lround(s / frame_seconds));
    }

    std::vector<span_t> spans;
    double now = 0.0;

protected:
    std::shared_ptr<Interface::call_node_t> make_call() override { return std::make_shared<probe_t>(*this); }
};

// The span's arguments as words; a span named by its text (a sound, a motion) shows that text once.
inline std::string arguments_of(const span_t& s)
{
    std::string arguments = s.call.args_text();
    if (s.name == s.call.command) return arguments;
    const std::string named = " " + s.name;
    for (std::size_t at = arguments.find(named); at != std::string::npos; at = arguments.find(named, at + 1))
        if (at + named.size() == arguments.size() || arguments[at + named.size()] == ' ')
            return arguments.erase(at, named.size());
    return arguments;
}

// A command that concerns the unit and lasts that long.
inline std::shared_ptr<Interface::call_node_t> busy(stage_interface_t& stage, std::int32_t unit, double seconds,
                                                    const std::string& label)
{
    auto n = stage.named("busy", {seconds});
    n->seconds = seconds;
    n->units = {unit};
    n->text = label;
    return n;
}

// An order that pushes one named command into its node (and a wait of `seconds` behind it,
// which it answers as its end).
class named_order_t : public toppable_t {
public:
    named_order_t(std::string label, double seconds = 0.0) : label(std::move(label)), seconds(seconds) {}
    node_ptr play_on(iface_t& iface, const node_ptr& node) override
    {
        given = node;
        had_context = context != nullptr;
        auto& stage = static_cast<stage_interface_t&>(iface);
        const auto shown = push_command(iface, node, busy(stage, std::int32_t(unit), seconds, label));
        return shown;
    }
    std::string label;
    double seconds;
    node_ptr given;
    bool had_context = false;
};

} // namespace play_harness
