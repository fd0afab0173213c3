#pragma once
// What a battle without a presentation shows of its units and its log, as the tests read it:
// the recording facade keeps it in step with the commands the battle makes.
#include <cstdint>
#include <string>
#include <vector>

namespace halvex::Interface {

// One unit as the view keeps it.
struct actor_view_unit_t {
    std::int32_t unit_id = 0;
    std::int32_t x = 0, z = 0;
    std::int32_t dir = 4;
    double hp = 0, max_hp = 0;
    bool is_player = false;
    // On the player's side without being the player (a valet).
    bool ally = false;
    // Cells on a side; the unit stands on the square from (x, z).
    std::int32_t size = 1;
    // The condition marks it shows (the icon ids of its conditions).
    std::vector<std::int32_t> conditions;
};

class actor_view_t {
public:
    // Adds the unit, or replaces the state of the one with its id.
    void place(const actor_view_unit_t& unit);
    // These ignore an id that is not on the view.
    void move(std::int32_t unit_id, std::int32_t x, std::int32_t z);
    void turn(std::int32_t unit_id, std::int32_t dir);
    void set_hp(std::int32_t unit_id, double hp, double max_hp);
    void set_ally(std::int32_t unit_id);
    void set_conditions(std::int32_t unit_id, std::vector<std::int32_t> ids);
    void remove(std::int32_t unit_id);
    void add_log_line(std::string line);

    const actor_view_unit_t* find(std::int32_t unit_id) const;
    const std::vector<actor_view_unit_t>& units() const { return units_; }
    const std::vector<std::string>& log_lines() const { return log_lines_; }
    void clear();

private:
    actor_view_unit_t* find_mutable(std::int32_t unit_id);

    std::vector<actor_view_unit_t> units_;
    std::vector<std::string> log_lines_;
};

} // namespace halvex::Interface
