#pragma once
// The battle's heads-up commands as moments on the cockpit, the actors' decorations and the
// markers: what each does when it plays. The facade makes its nodes of them until the
// facade's own actor, HUD and screen-effect operations replace this file.
#include "battle/system/interface.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace halvex::Interface {

class implement_t;

// The work of the battle's commands by name that reach the HUD and the screen effects, or an empty function for any
// other name. `text` is the line a log step shows. `log_serial` numbers the log lines in the order they
// come: a numbered line moves it up to its own serial, a plain one takes the next.
std::function<void()> hud_command(implement_t& implement, std::string_view name, const std::vector<double>& values,
                                  const std::string& text, std::uint64_t& log_serial);

// The facade's own heads-up operations.
void show_floor_caption(implement_t& implement, const std::string& name, const std::weak_ptr<void>& holder);
void add_valet_panel(implement_t& implement, std::int32_t unit_id, std::int32_t kind_id, double hp, double max_hp);
void show_footer_hp(implement_t& implement, std::int32_t unit_id, bool pinch, double hp, double max_hp);
void show_footer_text(implement_t& implement, std::int32_t unit_id, const std::string& text);
void show_radar(implement_t& implement, std::int32_t mode);

} // namespace halvex::Interface
