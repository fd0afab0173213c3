#pragma once
// The presentation facade the battle pushes its commands into. Until the interface layer
// comes this is a recording stand-in: it keeps every pushed command in order, in the
// container it was pushed to, draws nothing, and plays a container at once when asked
// (the callbacks of its waits run in order).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace halvex::core {
class core_t;
}

namespace halvex::Interface {

// One pushed command, as the recording keeps it.
struct driver_node_t {
    std::string command;
    std::vector<double> values;
    std::string text;
    std::shared_ptr<void> token;
    std::function<void()> callback;
    bool played = false;
};
using node_ptr = std::shared_ptr<driver_node_t>;

class container_t {
public:
    node_ptr push(node_ptr node);
    const std::vector<node_ptr>& nodes() const { return nodes_; }
    std::vector<std::string> commands() const;
    // Plays the nodes not played yet, in order; a callback may push more, which play too.
    void play();
    void clear() { nodes_.clear(); }

private:
    std::vector<node_ptr> nodes_;
};

struct actor_init_t {
    virtual ~actor_init_t() = default;
};

// What an actor of a unit or a floor object is made from.
struct unit_actor_init_t : actor_init_t {
    std::int32_t unit_id = 0;
    std::uint8_t is_player = 0;
    std::int32_t puppet_id = 0;
    std::int32_t look = 0;
    std::int32_t size = 1;
    std::uint32_t floor_pair[2] = {0, 0};
    float scale = 1.0f;
    std::uint8_t flag_a = 0, flag_b = 1;
    std::int32_t effect_code = 0;
    float strength = 1.0f;
    std::int32_t x = 0, z = 0;
    std::int32_t dir = 4;
    std::uint8_t trailing_a = 0, trailing_b = 1;
};

class interface_t {
public:
    container_t primary_container, secondary_container, current_container;

    // Commands: each makes a node; the caller pushes it.
    node_ptr show_scope(const std::string& name, std::shared_ptr<void> token);
    node_ptr wait_time(double seconds);
    node_ptr release_later(std::shared_ptr<void> token);
    node_ptr show_alert(int on);
    node_ptr show_anacoustic(int on);
    node_ptr show_poison_rain(int on);
    node_ptr make_radar(std::int32_t value);
    node_ptr wait_drive(std::function<void()> callback);
    // Null when no actor can be made (the stand-in makes every actor).
    node_ptr create_actor(const std::shared_ptr<unit_actor_init_t>& init);
    node_ptr add_valet(std::int32_t unit_id, std::int32_t info_id, double hp, double max_hp);
    // Recorded as the unit id, the two lists' sizes, the icon ids, then each aura's kind and factor.
    node_ptr set_conditions(std::int32_t unit_id, const std::vector<std::int32_t>& icons,
                            const std::vector<std::pair<std::int32_t, float>>& auras);
    node_ptr hp_gauge(std::int32_t unit_id, bool flag, double hp, double max_hp);
    node_ptr fade_in(std::int32_t unit_id, bool from_hidden);
    node_ptr set_footer_text(std::int32_t unit_id);
    // The facade's other commands (speech, fades, swaps, gauges, markers) as the stand-in
    // records them: by name, with their values and the callback they run when played.
    node_ptr command(const char* name, std::vector<double> values = {}, std::function<void()> callback = {});

    // The actors made so far, in order.
    std::vector<std::shared_ptr<unit_actor_init_t>> actors;
    // Plays every container (the stand-in has nothing to wait for).
    void play();
};

// What the act playback hands the order it plays: the frame core it plays for and the
// container it plays into (the playback fills it in once it comes).
struct act_playback_t {
    core::core_t* core = nullptr;
    container_t* container = nullptr;
};

// The operation guide's reset (the battle's start and end).
void set_operation_guide(int guide);
int operation_guide();

} // namespace halvex::Interface
