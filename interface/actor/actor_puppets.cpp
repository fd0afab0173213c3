#include "interface/actor/actor_puppets.h"

#include "base/log.h"
#include "battle/data/reset.h"
#include "interface/actor/actor.h"
#include "interface/actor/take_along.h"
#include "interface/implement.h"
#include "interface/records/effect_records.h"

#include <cstdio>
#include <limits>

namespace halvex::Interface {

namespace {

// A model name stays inside its folder: no parent steps, no root and no drive.
bool is_safe_model_name(std::string_view name)
{
    if (name.find("..") != std::string_view::npos) return false;
    if (name.find(':') != std::string_view::npos) return false;
    return name.empty() || (name.front() != '\\' && name.front() != '/');
}

} // namespace

actor_table_t& actor_table()
{
    static actor_table_t table("btActor");
    return table;
}

const actorinf_t* unit_info(std::int32_t race_id)
{
    return actor_table().find(race_id);
}

void register_interface_table_reset()
{
    data::set_reset_hook(data::reset_hook::interface_tables, [] {
        actor_table().unload();
        unload_effect_record_tables();
    });
}

std::string kind_puppet_name(const actorinf_t& record)
{
    if (record.is_model()) {
        const std::string_view name = record.model_name();
        if (!is_safe_model_name(name)) {
            log_printf("btActor %d: model name \"%.*s\" leaves the model folders; no model loaded\n", record.key,
                       int(name.size()), name.data());
            return {};
        }
        return std::string(record.param_a < 0 ? "OBJ" : "ENEMY") + "\\" + std::string(name);
    }
    if (record.puppet_kind == 'S' && record.number == -1) return "BATTLE\\ITEM";
    char name[32];
    std::snprintf(name, sizeof name, "UNIT\\CH%03d", record.number);
    return name;
}

std::shared_ptr<puppet::puppet_t> load_kind_puppet(core::core_t& core, const actorinf_t& record, bool effect_option,
                                                   float scale, bool puppet_option, bool last_option)
{
    const float scaled = scale * record.scale_factor;
    if (record.puppet_kind == 'E') {
        puppet::puppet_t::effect_params_t params;
        params.keep_own_group = effect_option;
        params.param_a = record.param_a;
        params.param_b = record.param_b;
        auto made = std::make_shared<puppet::puppet_t>(&core, record.number, params, !last_option);
        made->impl().scale = scaled;
        return made;
    }
    return std::make_shared<puppet::puppet_t>(&core, record.puppet_kind, puppet::name_t(kind_puppet_name(record)),
                                              scaled, !puppet_option, !last_option);
}

kind_puppet_t make_kind_puppet(core::core_t& core, std::int32_t race_id)
{
    const actorinf_t* record = unit_info(race_id);
    if (!record) return {};
    kind_puppet_t made;
    made.puppet = load_kind_puppet(core, *record, false, std::numeric_limits<float>::min(), false, false);
    made.puppet->impl().position = {0.0f, -1000.0f, 0.0f};
    made.value = made.puppet->add_shared_value(0.0);
    return made;
}

void actor_t::reload_puppet(std::int32_t race_id, float scale, std::int32_t display_class)
{
    std::array<bool, aura_slots> had_aura{};
    for (int k = 0; k < aura_slots; ++k)
        had_aura[std::size_t(k)] = auras[std::size_t(k)] != nullptr;
    const actorinf_t* next = unit_info(race_id);
    if (!next) return;
    auto fresh = load_kind_puppet(implement->core(), *next, effect_option, scale, puppet_option, true);
    retarget_take_along(*this, *fresh);

    auto& from = puppet->impl();
    auto& to = fresh->impl();
    to.position = from.position;
    to.offset = from.offset;
    to.holder->yaw = from.holder->yaw;
    to.set_default_pull(next->ground_value, 1.0f);
    fresh->set_shadow({0.0f, 0.0f, -next->depth_offset}, next->shadow_size, float(shadow_value));

    current_scale = scale;
    kind_id = race_id;
    puppet = std::move(fresh);
    record_ = next;
    relative_scale = scale / base_scale;
    for (int k = 0; k < aura_slots; ++k)
        set_aura_kind(k, had_aura[std::size_t(k)]);
    set_floating(next->has_flag(actorinf_t::floating_bit));

    marker.display_class = display_class != 0 ? display_class : marker.created_class;
    if (marker.display_class < 1 || marker.display_class > 6) {
        marker.registered = false;
        implement->forget_discovered(unit_id);
    }
}

} // namespace halvex::Interface
