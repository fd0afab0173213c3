#pragma once
// Draws what the puppets do not show yet over the dungeon field: the ids of each unit's
// condition marks under its cells, and the newest log lines in the top-left corner.
// It sits last in the battle's render container, so that it draws over the field. The battle
// log and the heads-up display replace it.
#include "battle/floor/geometry.h"
#include "core/render/container.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct D3DFont;

namespace halvex::Interface {
class actor_view_t;
struct actor_view_unit_t;
} // namespace halvex::Interface
namespace halvex::stratum {
class floor_slot_t;
}

namespace halvex::battle {

class actor_view_drawer_t : public render::node_t {
public:
    // Both must outlive the drawer; the slot may be empty or change its floor.
    actor_view_drawer_t(const Interface::actor_view_t& view, const stratum::floor_slot_t& slot);
    ~actor_view_drawer_t() override;

    void render(const render::pass_context_t& pass) override;

    // The log lines shown, the newest at the bottom.
    static constexpr std::size_t shown_log_lines = 5;

    // The marks under a unit: its condition ids in hexadecimal, apart by spaces.
    static std::string marks_text(const Interface::actor_view_unit_t& unit);

private:
    bool ensure_font();
    void draw_text(const char* text, float x, float y);
    void draw_marks();
    void draw_log();

    const Interface::actor_view_t& view_;
    const stratum::floor_slot_t& slot_;
    D3DFont* font_ = nullptr;
    int font_size_ = 0;
};

} // namespace halvex::battle
