#pragma once
// One-shot changes to actors that the battle builds ahead of time and the driver runs when
// their turn comes: auras, footers, placements, facings, motions, fades, markers and the rest.
// Each maker captures its values and returns the command; a command bound to a unit that has no
// actor when it runs does nothing.
#include "base/string.h"
#include "battle/floor/geometry.h"
#include "interface/actor/fader.h"
#include "interface/command/command.h"
#include "interface/move/speech.h"

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace halvex::Interface {

class implement_t;
struct actor_init_t;

using unit_id_set_t = std::set<std::int32_t>;
using speech_list_t = std::vector<speech_voice_t>;

std::shared_ptr<actor_callback_t> make_set_aura_callback(implement_t& implement, std::int32_t unit_id,
                                                         std::int32_t kind, float factor, bool on);
std::shared_ptr<callback_t> make_create_actor_callback(implement_t& implement,
                                                       std::shared_ptr<const actor_init_t> init);
std::shared_ptr<callback_t> make_remove_actor_callback(implement_t& implement, std::int32_t unit_id);
std::shared_ptr<callback_t> make_speak_line_callback(implement_t& implement, std::int32_t speaker, std::int32_t kind,
                                                     reply_table_t replies);
// A null list speaks nothing. The second form is the act playback's.
std::shared_ptr<callback_t>
make_speak_voice_callback(implement_t& implement, std::shared_ptr<const speech_list_t> voices, reply_table_t replies);
std::shared_ptr<callback_t>
make_speak_voice_callback2(implement_t& implement, std::shared_ptr<const speech_list_t> voices, reply_table_t replies);
// The HP parts of the footers that hide in menus hide while the token lives.
std::shared_ptr<callback_t> make_footer_hide_callback(implement_t& implement, std::weak_ptr<void> token);
std::shared_ptr<actor_callback_t> make_fadein_callback(implement_t& implement, std::int32_t unit_id, bool show,
                                                       bool at_once);
std::shared_ptr<callback_t> make_marker_defer_callback(implement_t& implement, bool value);
std::shared_ptr<actor_callback_t> make_set_conditions_callback(implement_t& implement, std::int32_t unit_id,
                                                               std::vector<std::int32_t> condition_ids,
                                                               std::vector<std::pair<std::int32_t, float>> auras);
std::shared_ptr<actor_callback_t> make_reload_puppet_callback(implement_t& implement, std::int32_t unit_id,
                                                              std::int32_t race_id, float scale,
                                                              std::int32_t display_class);
// With a duration the scale eases there; without, a different scale is set at once.
std::shared_ptr<actor_callback_t> make_scale_callback(implement_t& implement, std::int32_t unit_id, float to,
                                                      double duration);
std::shared_ptr<actor_callback_t> make_set_footer_text_callback(implement_t& implement, std::int32_t unit_id,
                                                                basic_string_t<char> text);
// The battle's HP gauge of a unit under its actor, in the pinch look when asked.
std::shared_ptr<actor_callback_t> make_hp_gauge_callback(implement_t& implement, std::int32_t unit_id, bool pinch,
                                                         double hp, double maximum);
std::shared_ptr<actor_callback_t> make_set_footer_hp_callback(implement_t& implement, std::int32_t unit_id,
                                                              std::int32_t kind, double maximum, double value);
std::shared_ptr<actor_callback_t> make_set_footer_callback(implement_t& implement, std::int32_t unit_id,
                                                           basic_string_t<char> text, std::int32_t kind, double maximum,
                                                           double value);
std::shared_ptr<actor_callback_t> make_smoke_puff_callback(implement_t& implement, std::int32_t unit_id,
                                                           std::int32_t size);
std::shared_ptr<actor_callback_t> make_time_alpha_callback(implement_t& implement, std::int32_t unit_id, double level,
                                                           double total, double fade_in, double fade_out);
std::shared_ptr<actor_callback_t> make_hide_marker_callback(implement_t& implement, std::int32_t unit_id,
                                                            std::weak_ptr<void> token);
// The first unit leads; every other one with an actor becomes its companion.
std::shared_ptr<actor_block_callback_t> make_actor_block_callback(implement_t& implement,
                                                                  std::vector<std::int32_t> unit_ids);
std::shared_ptr<actor_callback_t> make_suspend_bogeys_callback(implement_t& implement, std::int32_t unit_id,
                                                               std::weak_ptr<void> token, std::int32_t flags);
std::shared_ptr<actor_callback_t> make_place_puppet_callback(implement_t& implement, std::int32_t unit_id,
                                                             bool as_companion, stratum::float_point_t point);
// The lowest id with an actor is placed as a companion at the point; the next one has only its
// puppet put on the point; any further one is left alone.
std::shared_ptr<actors_callback_t> make_place_pair_callback(implement_t& implement, std::vector<std::int32_t> unit_ids,
                                                            stratum::float_point_t point);
std::shared_ptr<callback_t> make_mark_units_callback(implement_t& implement,
                                                     std::shared_ptr<const unit_id_set_t> unit_ids);
std::shared_ptr<callback_t> make_forget_units_callback(implement_t& implement,
                                                       std::shared_ptr<const unit_id_set_t> unit_ids);
std::shared_ptr<callback_t> make_update_markers_callback(implement_t& implement, bool force);
// A fade request on the actor's fader while the owner lives: showing (fade to) or hiding (fade).
std::shared_ptr<actor_callback_t> make_fade_to_callback(implement_t& implement, std::int32_t unit_id,
                                                        std::weak_ptr<void> owner, fade_spec_t fade_out,
                                                        fade_spec_t fade_in, std::int32_t priority);
std::shared_ptr<actor_callback_t> make_fade_callback(implement_t& implement, std::int32_t unit_id,
                                                     std::weak_ptr<void> owner, fade_spec_t fade_out,
                                                     fade_spec_t fade_in, std::int32_t priority);
// The object lives as long as the actor.
std::shared_ptr<actor_callback_t> make_attach_to_actor_callback(implement_t& implement, std::int32_t unit_id,
                                                                std::shared_ptr<void> object);
// While the token lives the radar does not draw the unit.
std::shared_ptr<actor_callback_t> make_radar_hide_callback(implement_t& implement, std::int32_t unit_id,
                                                           std::weak_ptr<void> token);
// Turns the actor to the angle in radians (NaN keeps its facing); with `automatic` the puppet
// tilts a degree one way or the other by the screen quarter it is drawn in; `refresh` applies
// the puppet's new rotation at once.
std::shared_ptr<actor_callback_t> make_set_facing_callback2(implement_t& implement, std::int32_t unit_id,
                                                            bool automatic, bool refresh, float angle);
// As above with eighths of a turn; 8 or more keeps the facing.
std::shared_ptr<actor_callback_t> make_set_facing_callback(implement_t& implement, std::int32_t unit_id,
                                                           std::uint32_t direction, bool automatic, bool refresh);
// Placements; a coordinate that gives no world point changes nothing.
std::shared_ptr<actor_callback_t> make_snap_to_cell_callback(implement_t& implement, std::int32_t unit_id,
                                                             stratum::float_point_t point, float height);
std::shared_ptr<actor_callback_t> make_place_actor_callback2(implement_t& implement, std::int32_t unit_id,
                                                             stratum::grid_point_t cell, float height);
std::shared_ptr<actor_callback_t> make_place_actor_callback(implement_t& implement, std::int32_t unit_id,
                                                            stratum::grid_point_t cell);
// A NaN height changes nothing.
std::shared_ptr<actor_callback_t> make_set_position_callback(implement_t& implement, std::int32_t unit_id,
                                                             float height);
// Plays the motion once (an empty name plays none), then the holder replaces the actor's
// motion passives.
std::shared_ptr<actor_callback_t> make_play_motion_callback(implement_t& implement, std::int32_t unit_id,
                                                            basic_string_t<char> name, bool play_flag, double seconds,
                                                            std::shared_ptr<void> holder);
std::shared_ptr<actor_callback_t> make_reselect_passive_callback(implement_t& implement, std::int32_t unit_id);
// Adds the named passive at the priority while the watched object lives, then the holder
// replaces the actor's motion passives.
std::shared_ptr<actor_callback_t> make_set_motion_callback(implement_t& implement, std::int32_t unit_id,
                                                           basic_string_t<char> name, std::weak_ptr<void> watched,
                                                           std::int32_t priority, std::shared_ptr<void> holder);
} // namespace halvex::Interface
