#pragma once
// The facade's heads-up operations that change one panel, caption or screen effect: each
// makes a callback that does its change when its command runs, in order with the animations
// around it. A panel or effect that is not there makes the callback skip that step.
#include "base/string.h"
#include "platform/d3d9/d3dx9math.h"

#include <cstdint>
#include <memory>
#include <string>

namespace halvex::Interface {

class implement_t;
class callback_t;

std::shared_ptr<callback_t> set_pc_level(implement_t& implement, std::int32_t level);
std::shared_ptr<callback_t> set_pc_kind(implement_t& implement, std::int32_t kind_id);
// Value and maximum clamped to [0, maximum] and [0, ∞).
std::shared_ptr<callback_t> set_mp(implement_t& implement, std::int32_t value, std::int32_t maximum, bool immediate);
std::shared_ptr<callback_t> mp_flash(implement_t& implement, std::int32_t pip);
// The TP number, and the unit's hunger display by the configured hunger line (btConfig 27).
std::shared_ptr<callback_t> set_tp(implement_t& implement, std::int32_t unit_id, std::int32_t value,
                                   std::int32_t maximum, bool reset_hunger);
std::shared_ptr<callback_t> set_dp(implement_t& implement, std::int32_t value, bool immediate);
std::shared_ptr<callback_t> set_valet_hp(implement_t& implement, std::int32_t unit_id, double hp, double max_hp);
std::shared_ptr<callback_t> set_valet_level(implement_t& implement, std::int32_t unit_id, std::int32_t level);
std::shared_ptr<callback_t> set_kind_valet_hp(implement_t& implement, std::int32_t kind_id, double hp, double max_hp);
std::shared_ptr<callback_t> set_kind_valet_level(implement_t& implement, std::int32_t kind_id, std::int32_t level);
// A two-text caption on the long bar while the holder lives.
std::shared_ptr<callback_t> make_caption_callback(implement_t& implement, const basic_string_t<char>& text1,
                                                  const basic_string_t<char>& text2, std::weak_ptr<void> holder);
std::shared_ptr<callback_t> show_dark(implement_t& implement, std::int32_t key, float darkness);
// Lets markers of the kind (0..13; others are ignored) ping again up to their limit.
std::shared_ptr<callback_t> reset_radar_pings(implement_t& implement, std::int32_t kind);
// The marker categories revealed on the map.
std::shared_ptr<callback_t> set_display_flags(implement_t& implement, std::int32_t flags);
// 0 fades the music out and keeps its number to resume, 1 stops it, 2 stops it and plays the
// kept number again; other modes do nothing.
std::shared_ptr<callback_t> music_control(implement_t& implement, std::int32_t mode);

// A kind's puppet at the position, turned to the facing, playing the motion (looping when the
// total is not 0) and faded in and out.
std::shared_ptr<callback_t> show_satellite(implement_t& implement, std::int32_t kind_id, const D3DXVECTOR3& position,
                                           float facing, const std::string& motion, double total, double fade_in,
                                           double fade_out);
// Starts the listed auras and the effects outside group 2 a second into their animation.
std::shared_ptr<callback_t> make_effect_preroll_callback(implement_t& implement);

// Whether a TP value shows the unit hungry against the hunger line `line` (a fraction).
bool tp_is_hungry(std::int32_t value, float line);

} // namespace halvex::Interface
