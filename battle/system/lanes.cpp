// The driver tree behind the facade's commands: the lanes the act playback builds in, the
// command nodes of a facade without a presentation and the joins on units.
#include "battle/system/interface.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

namespace halvex::Interface {

namespace {

constexpr std::int32_t own_primary_order = std::int32_t(0x80000002u);
constexpr std::int32_t own_secondary_order = std::int32_t(0x80000003u);

// A command without work of its own: plays the record's callback when it starts; a wait lasts
// its seconds of drive.
class record_node_t final : public driver::node_t, public driver::has_on_drive_t {
public:
    explicit record_node_t(node_ptr record) : record_(std::move(record)) {}
    const driver_node_t& record() const { return *record_; }

    void begin() override
    {
        record_->played = true;
        if (record_->command == "release_later") record_->token.reset();
        if (record_->callback) std::exchange(record_->callback, {})();
        if (record_->command == "wait_time" && !record_->values.empty()) {
            remaining_ = record_->values[0];
            if (remaining_ > 0.0) return;
        }
        if (record_->done && !record_->done()) return;
        finish();
    }
    void on_drive(double seconds) override
    {
        if (record_->done) {
            if (record_->done()) finish();
            return;
        }
        remaining_ -= seconds;
        if (remaining_ <= 0.0) finish();
    }

private:
    node_ptr record_;
    double remaining_ = 0.0;
};

bool concerns(const std::vector<std::int32_t>& units, const std::vector<std::int32_t>& wanted)
{
    return std::any_of(units.begin(), units.end(),
                       [&](std::int32_t id) { return std::find(wanted.begin(), wanted.end(), id) != wanted.end(); });
}

std::vector<std::int32_t> without_zero(std::vector<std::int32_t> ids)
{
    std::erase(ids, 0);
    return ids;
}

} // namespace

driver::container_t& interface_t::primary_lane()
{
    if (primary) return *primary;
    if (!own_primary_) own_primary_ = std::make_unique<driver::container_t>(own_primary_order);
    return *own_primary_;
}

driver::container_t& interface_t::secondary_lane()
{
    if (secondary) return *secondary;
    if (!own_secondary_) own_secondary_ = std::make_unique<driver::container_t>(own_secondary_order);
    return *own_secondary_;
}

driver::node_ptr interface_t::work(const node_ptr& command)
{
    if (!command) return nullptr;
    if (command->work) return std::exchange(command->work, {});
    return std::make_shared<record_node_t>(command);
}

driver::predicate_t interface_t::is_actors(std::vector<std::int32_t> unit_ids) const
{
    // The type's record rather than a cast (the class is final): a join calls this for every
    // running node of its lane.
    return [ids = without_zero(std::move(unit_ids))](const driver::node_t& node) {
        return typeid(node) == typeid(record_node_t) &&
               concerns(static_cast<const record_node_t&>(node).record().units, ids);
    };
}

driver::node_ptr interface_t::join_actor(std::int32_t unit_id)
{
    return primary_lane().join_leaves_if(is_actors({unit_id}));
}

driver::node_ptr interface_t::join_actor_list(const std::vector<std::int32_t>& unit_ids)
{
    return primary_lane().join_leaves_if(is_actors(unit_ids));
}

driver::node_ptr interface_t::join_actor_secondary(std::int32_t unit_id)
{
    return secondary_lane().join_leaves_if(is_actors({unit_id}));
}

driver::node_ptr interface_t::join_actors(std::int32_t a, std::int32_t b)
{
    return secondary_lane().join_leaves_if(is_actors({a, b}));
}

driver::node_ptr interface_t::join_actors_primary(std::int32_t a, std::int32_t b)
{
    return primary_lane().join_leaves_if(is_actors({a, b}));
}

} // namespace halvex::Interface
