#include "interface/screen/loss.h"

#include "core/core.h"
#include "interface/actor/actor.h"
#include "interface/implement.h"

#include <algorithm>
#include <cmath>

namespace halvex::Interface {

namespace {

// Half a second each way.
constexpr double loss_fade_rate = 2.0;

} // namespace

std::vector<std::weak_ptr<int>>& footer_hide_tokens()
{
    static std::vector<std::weak_ptr<int>> tokens;
    return tokens;
}

bool any_footer_hide_token()
{
    const auto& tokens = footer_hide_tokens();
    return std::any_of(tokens.begin(), tokens.end(), [](const auto& t) { return !t.expired(); });
}

void reset_footer_hide_tokens()
{
    footer_hide_tokens().clear();
}

void add_footer_hide_token(implement_t& implement, const std::shared_ptr<int>& token,
                           const std::function<void(actor_t&)>& hide)
{
    auto& tokens = footer_hide_tokens();
    while (!tokens.empty() && tokens.back().expired())
        tokens.pop_back();
    tokens.push_back(token);
    for (const auto& [id, actor] : implement.actors) {
        const std::int32_t shown = actor ? actor->marker.display_class : 0;
        if ((shown == 12 || shown == 13) && hide) hide(*actor);
    }
}

loss_t::loss_t(core::core_t& core, std::weak_ptr<hud_host_t> host) : host_(std::move(host))
{
    const auto self = shared_from_this();
    core.advancers.add(self);
    core.suiciders.add(self);
}

void loss_t::set(bool remove, bool immediate)
{
    if (remove) {
        token_.reset();
    } else if (!token_) {
        token_ = std::make_shared<int>(0);
        if (const auto host = host_.lock()) host->add_footer_hide_token(token_);
    }
    // One step short of the end: the next tick completes the change (and ends a removal).
    if (immediate) visibility = remove ? std::nextafter(1.0, 0.0) : std::nextafter(0.0, 1.0);
    apply();
}

void loss_t::apply()
{
    if (const auto host = host_.lock()) host->set_status_alpha(visibility);
}

void loss_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing || !attached()) return;
    if (token_) {
        if (!(visibility > 0.0)) return;
        visibility = std::max(0.0, visibility - loss_fade_rate * gate.dt);
        apply();
        return;
    }
    if (!(visibility < 1.0)) return;
    visibility += loss_fade_rate * gate.dt;
    if (visibility >= 1.0) {
        visibility = 1.0;
        apply();
        kill();
        return;
    }
    apply();
}

} // namespace halvex::Interface
