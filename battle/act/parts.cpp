#include "battle/act/parts.h"

#include "base/log.h"
#include "base/seams.h"
#include "battle/act/damage_part.h"
#include "battle/act/movement_parts.h"
#include "hvlib/hvdl/format.h"
#include "hvlib/hvdl/read.h"

#include <array>
#include <optional>

namespace halvex::battle::act {

void part_t::prepare(play_context_t&, action_t&, double, timing_t&) const {}

// ---- Arguments ----

hvdl_node_t part_args_t::take()
{
    if (next_ >= entry_->size()) return {};
    return (*entry_)[next_++];
}

std::int32_t part_args_t::integer(std::int32_t def)
{
    const auto v = hvdl_node_to_int(take());
    return v ? v.value : def;
}

std::uint32_t part_args_t::unsigned_integer(std::uint32_t def)
{
    return hvdl_node_to_uint_or(take(), def);
}

float part_args_t::real_float(float def)
{
    return hvdl_node_to_float_or(take(), def);
}

double part_args_t::real(double def)
{
    return hvdl_read_real(take(), def);
}

bool part_args_t::boolean(bool def)
{
    const auto v = hvdl_node_to_bool(take());
    return v ? v.value : def;
}

basic_string_t<char> part_args_t::text(const char* def)
{
    // A null reads as the empty text elsewhere; here it is no value, so the default stands.
    const hvdl_node_t node = take();
    const auto v = node.type() == hvdl::type_null ? std::nullopt : hvdl_node_to_string(node);
    return v ? *v : basic_string_t<char>(def);
}

target_group_t target_group_t::from_flags(const part_args_t& args)
{
    target_group_t g;
    g.on_user = args.flag(21);
    g.on_targets = args.flag(22);
    g.on_answered = args.flag(26) && args.flag(22);
    g.on_struck = args.flag(16) && args.flag(22);
    if (!g.on_user && !g.on_targets && !g.on_answered && !g.on_struck)
        g.on_user = g.on_targets = g.on_answered = g.on_struck = true;
    return g;
}

namespace {

// ---- Makers ----

part_ptr make_se(part_args_t& a)
{
    auto p = std::make_shared<parts::se_t>();
    p->name = a.text("").str();
    p->volume = a.real_float(1.0f);
    p->on_hit_sound = a.boolean(false);
    return p;
}

part_ptr make_hitmark(part_args_t& a)
{
    auto p = std::make_shared<parts::hitmark_t>();
    p->mark = a.unsigned_integer(0);
    p->grouped = a.flag(21);
    return p;
}

part_ptr make_shake(part_args_t& a)
{
    auto p = std::make_shared<parts::shake_t>();
    p->strength = a.real_float(0.5f);
    p->seconds = a.real(0.5);
    return p;
}

part_ptr make_voice(part_args_t& a)
{
    auto p = std::make_shared<parts::voice_t>();
    p->voice = a.unsigned_integer(0);
    p->kind = a.integer(0);
    return p;
}

part_ptr make_singly(part_args_t& a)
{
    auto p = std::make_shared<parts::singly_t>();
    p->effect = a.unsigned_integer(0);
    return p;
}

part_ptr make_alpha(part_args_t& a)
{
    auto p = std::make_shared<parts::alpha_t>();
    p->group = target_group_t::from_flags(a);
    p->value = a.real(0.0);
    p->seconds = a.real(0.0);
    p->in_time = a.real(0.0);
    p->out_time = a.real(0.0);
    return p;
}

part_ptr make_valets_flash(part_args_t&)
{
    return std::make_shared<parts::valets_flash_t>();
}

part_ptr make_scale(part_args_t& a)
{
    auto p = std::make_shared<parts::scale_t>();
    p->group = target_group_t::from_flags(a);
    p->scale = a.real_float(0.0f);
    p->seconds = a.real(0.0);
    p->in_time = a.real(0.0);
    p->out_time = a.real(0.0);
    return p;
}

part_ptr make_end_regard(part_args_t&)
{
    return std::make_shared<parts::end_regard_t>();
}

part_ptr make_resume_music(part_args_t& a)
{
    auto p = std::make_shared<parts::resume_music_t>();
    p->mode = a.integer(0);
    return p;
}

part_ptr make_dark(part_args_t& a)
{
    auto p = std::make_shared<parts::dark_t>();
    p->darkness = a.real(0.5);
    p->seconds = a.real(0.0);
    return p;
}

part_ptr make_support(part_args_t& a)
{
    auto p = std::make_shared<parts::support_t>();
    p->support_value = a.integer(0);
    p->motion = a.text("FIRE").str();
    for (double& t : p->times)
        t = a.real(0.0);
    return p;
}

part_ptr make_passive_anime(part_args_t& a)
{
    auto p = std::make_shared<parts::passive_anime_t>();
    p->state = a.unsigned_integer(0);
    p->seconds = a.real(0.0);
    return p;
}

part_ptr make_pause_bogey(part_args_t& a)
{
    auto p = std::make_shared<parts::pause_bogey_t>();
    p->seconds = a.real(std::numeric_limits<double>::min());
    return p;
}

// The effect part until the battle logic installs its own: it answers that it takes the
// timing points unless its third argument says no, and shows nothing.
part_ptr make_pending_effect(part_args_t& a)
{
    a.unsigned_integer(0);
    a.integer(0x220000F1);
    return std::make_shared<parts::pending_part_t>(a.boolean(true));
}

seams::slot_t<effect_part_maker_t> effect_part_maker;

part_ptr make_effect(part_args_t& a)
{
    return effect_part_maker.get() ? effect_part_maker->make(a) : make_pending_effect(a);
}

// Makes the part of one kind from its arguments; null for a kind without a part.
using part_maker_t = part_ptr (*)(part_args_t& args);

const std::array<part_maker_t, 28>& part_makers()
{
    static const std::array<part_maker_t, 28> makers = [] {
        std::array<part_maker_t, 28> m{};
        m[1] = &parts::make_step;
        m[2] = &parts::make_damage;
        m[3] = &make_se;
        m[4] = &make_hitmark;
        m[5] = &make_effect;
        m[9] = &make_shake;
        m[12] = &parts::make_warp;
        m[14] = &parts::make_user_move;
        m[15] = &make_voice;
        m[16] = &parts::make_blow;
        m[17] = &make_singly;
        m[18] = &make_alpha;
        m[19] = &make_valets_flash;
        m[20] = &parts::make_recipro;
        m[21] = &make_scale;
        m[22] = &make_end_regard;
        m[23] = &make_resume_music;
        m[24] = &make_dark;
        m[25] = &make_support;
        m[26] = &make_passive_anime;
        m[27] = &make_pause_bogey;
        return m;
    }();
    return makers;
}

} // namespace

void set_effect_part_maker(effect_part_maker_t* maker)
{
    effect_part_maker.install("set_effect_part_maker", maker);
}

part_ptr make_part(part_list_t& list, std::int32_t kind, std::int32_t mask, part_args_t& args,
                   motion_flags_t& motion_flags, double time)
{
    const part_maker_t maker = kind >= 1 && kind <= 27 ? part_makers()[std::size_t(kind)] : nullptr;
    part_ptr part = maker ? maker(args) : nullptr;
    if (!part) return nullptr;
    if (part->takes_timing()) motion_flags.takes_timing = 1;
    if (part->has_damage()) motion_flags.has_damage = 1;
    if (part->has_valets_flash()) motion_flags.has_valets_flash = 1;
    list[mask][time].push_back(part);
    return part;
}

} // namespace halvex::battle::act
