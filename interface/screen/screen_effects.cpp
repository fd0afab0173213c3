#include "interface/screen/screen_effects.h"

#include "core/core.h"
#include "interface/implement.h"

namespace halvex::Interface {

namespace {

// A killed effect no longer counts, even while something still holds it.
template <class T> std::shared_ptr<T> running(const std::weak_ptr<T>& weak)
{
    auto held = weak.lock();
    return held && held->attached() ? held : nullptr;
}

} // namespace

screen_effects_t::screen_effects_t(core::core_t& core, implement_t* implement, std::weak_ptr<hud_host_t> host)
    : core_(core), implement_(implement), host_(std::move(host))
{
    if (implement_) field_lighting = [implement] { return battle_field_lighting(*implement); };
}

void screen_effects_t::make_scope(int level, std::weak_ptr<void> holder, bool start_visible)
{
    if (auto scope = scope_.lock()) {
        if (scope->level == level) {
            scope->holders.push_back(std::move(holder));
            return;
        }
        // It closes by itself.
        scope->holders.clear();
    }
    auto made = make_pre_shared<scope_t>(core_, implement_, level, start_visible);
    made->holders.push_back(std::move(holder));
    scope_ = made;
}

void screen_effects_t::show_alert(bool on)
{
    if (on)
        show_alert_overlay(alert_, core_);
    else
        stop_overlay(alert_);
}

void screen_effects_t::show_anacoustic(bool on)
{
    if (on)
        show_anacoustic_overlay(anacoustic_, core_);
    else
        stop_overlay(anacoustic_);
}

void screen_effects_t::show_miasma(std::int32_t level, bool immediate)
{
    show_miasma_overlay(miasma_, core_, level, immediate);
}

void screen_effects_t::show_loss(bool show, bool immediate)
{
    auto loss = running(loss_);
    if (!loss) loss_.reset();
    if (show) {
        if (!loss) {
            loss = make_pre_shared<loss_t>(core_, host_);
            loss_ = loss;
        }
        loss->set(false, immediate);
    } else if (loss) {
        loss->set(true, immediate);
    }
}

double screen_effects_t::hud_visibility() const
{
    const auto loss = running(loss_);
    return loss ? loss->visibility : 1.0;
}

void screen_effects_t::set_dark(std::int32_t key, float darkness)
{
    if (darkness > 0.0f) {
        if (!dark_requests_) dark_requests_ = std::make_unique<std::unordered_map<std::int32_t, float>>();
        (*dark_requests_)[key] = darkness;
    } else if (dark_requests_) {
        dark_requests_->erase(key);
        if (dark_requests_->empty()) dark_requests_.reset();
    }
    const auto old = running(dark_);
    if (old) old->hold = false; // it fades out while a new one fades in
    if (!dark_requests_) return;
    float strongest = 0.0f;
    bool first = true;
    for (const auto& [k, value] : *dark_requests_)
        if (first || value > strongest) {
            strongest = value;
            first = false;
        }
    if (strongest > 0.0f) dark_ = make_pre_shared<dark_t>(core_, field_lighting, strongest);
}

dark_state_t screen_effects_t::dark_state() const
{
    const auto dark = dark_.lock();
    if (!dark || !dark->attached() || !dark->enabled || dark->light_slot < 0) return {};
    const field_lighting_t lighting = field_lighting ? field_lighting() : field_lighting_t{};
    return {true, dark->light_slot, lighting.base_ambient};
}

} // namespace halvex::Interface
