#pragma once
// The battle's facade over its implement: every command is a node the battle pushes, whose
// work is a command of the implement played into the implement's driver containers.
#include "battle/system/interface.h"

#include <cstdint>
#include <functional>

namespace halvex::Interface {

class implement_facade_t : public interface_t {
public:
    node_ptr show_scope(const std::string& name, std::shared_ptr<void> token) override;
    node_ptr wait_time(double seconds) override;
    node_ptr release_later(std::shared_ptr<void> token) override;
    node_ptr show_alert(int on) override;
    node_ptr show_anacoustic(int on) override;
    node_ptr show_poison_rain(int on) override;
    node_ptr show_miasma(std::int32_t level, bool immediate) override;
    node_ptr make_radar(std::int32_t value) override;
    node_ptr wait_drive(std::function<void()> callback) override;
    node_ptr create_actor(const std::shared_ptr<unit_actor_init_t>& init) override;
    node_ptr add_valet(std::int32_t unit_id, std::int32_t info_id, double hp, double max_hp) override;
    node_ptr set_conditions(std::int32_t unit_id, const std::vector<std::int32_t>& icons,
                            const std::vector<std::pair<std::int32_t, float>>& auras) override;
    node_ptr hp_gauge(std::int32_t unit_id, bool flag, double hp, double max_hp) override;
    node_ptr fade_in(std::int32_t unit_id, bool from_hidden) override;
    node_ptr set_footer_text(std::int32_t unit_id) override;
    node_ptr play_se(const std::string& name, float volume) override;
    node_ptr command(const char* name, std::vector<double> values = {}, std::function<void()> callback = {}) override;
    // Plays the containers' new nodes into the implement's driver containers, in push order.
    void play() override;
    std::pair<float, float> actor_extent(std::int32_t unit_id, float extra_height) const override;
    double motion_length(std::int32_t unit_id, const std::string& motion) const override;
    puppet::timing_t motion_timing(std::int32_t unit_id, const std::string& motion) const override;
    puppet::timing_t kind_motion_timing(std::int32_t kind_id, const std::string& motion) const override;
    node_ptr pop_number(stratum::grid_point_t cell, std::int32_t unit_id, double value, bool flag) override;
    node_ptr pop_number_at(stratum::float_point_t point, std::int32_t unit_id, double value, bool flag) override;
    node_ptr pop_level_mark(std::int32_t unit_id, stratum::grid_point_t cell, bool with_sound) override;
    node_ptr pop_mark(stratum::grid_point_t cell, std::int32_t unit_id, float extra_height) override;
    node_ptr pop_image(std::uint32_t id, stratum::grid_point_t cell) override;
    node_ptr pop_plain_image(stratum::grid_point_t cell) override;
    node_ptr pop_item(std::int32_t kind_id, stratum::grid_point_t cell, bool burn, std::int32_t unit_id) override;
    node_ptr pop_unit(std::int32_t kind_id, stratum::grid_point_t cell) override;
    node_ptr pop_exclamation(stratum::grid_point_t cell) override;
    node_ptr the_world(std::function<void(std::shared_ptr<void> holder)> keep) override;
    // The fades fill this; until then no actor fades.
    bool is_fading(std::int32_t) const override { return false; }
    // The camera fills this; until then every cell is in view.
    bool cell_in_view(std::int32_t, std::int32_t) const override { return true; }

private:
    node_ptr named(const char* name, std::vector<double> values);
    // A node named `name` whose work calls `function`: a moment command until the Part that
    // owns the command gives it its operation.
    node_ptr moment(const char* name, std::vector<double> values, std::function<void()> function = {});
    // The node's work calls `function` (its callback without an implement).
    node_ptr played(node_ptr node, std::function<void()> function);
    node_ptr with_work(node_ptr node, std::shared_ptr<driver::node_t> work);
    // A function on the implement, which does nothing without one.
    template <class F> std::function<void()> on_implement(F function) const
    {
        return [at = implement, function = std::move(function)] {
            if (at) function(*at);
        };
    }

    // The serial of the last line the log was given.
    std::uint64_t log_serial_ = 0;
};

// Makes every battle's facade an implement facade, and has make_implement give it its implement.
void install_implement_facade();

} // namespace halvex::Interface
