#pragma once
// The screen effects the cockpit switches on and off: one weak reference per effect, so that
// a second request finds the running one, and the darkness requests by key.
#include "interface/screen/dark.h"
#include "interface/screen/loss.h"
#include "interface/screen/overlays.h"
#include "interface/screen/scope.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace halvex::core {
class core_t;
}

namespace halvex::Interface {

class implement_t;

class screen_effects_t {
public:
    // The implement may be null (no camera to follow); the host is the cockpit.
    screen_effects_t(core::core_t& core, implement_t* implement, std::weak_ptr<hud_host_t> host);

    // Opens the scope at the level while the holder lives; the same level keeps the running
    // one (start_visible then counts for nothing), another level lets it close.
    void make_scope(int level, std::weak_ptr<void> holder, bool start_visible);
    void show_loss(bool show, bool immediate);
    // The running loss's visibility, 1 without one.
    double hud_visibility() const;
    // A positive darkness records the key's request, 0 or less drops it; every call that
    // leaves a request remakes the darkness at the strongest.
    void set_dark(std::int32_t key, float darkness);
    dark_state_t dark_state() const;
    // The overlays: on 1 shows (or keeps) one, any other value lets it finish and end.
    void show_alert(bool on);
    void show_anacoustic(bool on);
    void show_miasma(std::int32_t level, bool immediate);

    std::shared_ptr<scope_t> scope() const { return scope_.lock(); }
    std::shared_ptr<loss_t> loss() const { return loss_.lock(); }
    std::shared_ptr<dark_t> dark() const { return dark_.lock(); }
    std::shared_ptr<alert_t> alert() const { return alert_.lock(); }
    std::shared_ptr<anacoustic_t> anacoustic() const { return anacoustic_.lock(); }
    std::shared_ptr<miasma_t> miasma() const { return miasma_.lock(); }
    const std::unordered_map<std::int32_t, float>* dark_requests() const { return dark_requests_.get(); }

    // The battle field's lighting unless a test gives another.
    field_lighting_source_t field_lighting;

private:
    core::core_t& core_;
    implement_t* implement_;
    std::weak_ptr<hud_host_t> host_;
    std::weak_ptr<scope_t> scope_;
    std::weak_ptr<loss_t> loss_;
    std::weak_ptr<dark_t> dark_;
    std::weak_ptr<alert_t> alert_;
    std::weak_ptr<anacoustic_t> anacoustic_;
    std::weak_ptr<miasma_t> miasma_;
    std::unique_ptr<std::unordered_map<std::int32_t, float>> dark_requests_;
};

} // namespace halvex::Interface
