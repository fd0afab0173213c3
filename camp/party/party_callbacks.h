#pragma once
// The callbacks the party menus install on their widgets and questions: the answer to a youkon
// question with the growth summary after it, the distribution's commit, the distribution's
// rising lights at the screen's lower right, a skill row's focus, and the forwarders to a
// menu's own handlers. Every callback holds its menu weakly and
// does nothing once the menu is gone.
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9math.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace halvex::camp {

class menu_node_t;
class system_t;

// The pop-ups beside the growth summary, by kind: 2 the valet's change on the status viewer,
// 4 its youkon. The party menus' balloon viewer installs the maker; the stand-in makes none.
class valet_popup_maker_t {
public:
    // The pop-up, kept while the summary shows; null for none.
    virtual std::shared_ptr<void> make(system_t& system, std::int32_t valet, std::int32_t kind) = 0;

protected:
    ~valet_popup_maker_t() = default;
};
// The caller keeps it alive; null puts the stand-in back.
void set_valet_popup_maker(valet_popup_maker_t* maker);

namespace party_text {
// The questions: the distribute menu's and the youkon sub menu's (a reset), naming the valet.
inline constexpr std::int32_t distribute_question = 223, youkon_question = 224;
} // namespace party_text

// The growth summary sits left of the centre, clear of the pop-ups (a share of half the canvas).
inline constexpr float growth_summary_shift = -0.075f;

// The answer to the youkon sub menu's or the distribute menu's question. Yes: the valet is
// taken as it is, `commit` runs (an empty one throws std::bad_function_call), the pop-ups are
// made and the growth summary shows; the normal form rebuilds the menu once the summary closes,
// the one-shot form (the distribute menu) ends the menu at once. No: the normal form rebuilds
// the menu; the one-shot form has the pointer glide back onto its cursor when the option is on.
class party_answer_t {
public:
    party_answer_t(const std::shared_ptr<menu_node_t>& menu, std::int32_t valet, std::function<void()> commit,
                   bool one_shot);
    void operator()(bool yes) const;

private:
    std::weak_ptr<menu_node_t> menu_;
    system_t* system_;
    std::int32_t valet_;
    std::function<void()> commit_;
    bool one_shot_;
};

// What the distribution's commit reads and clears of the distribute menu, which derives from it.
class distribution_owner_t {
public:
    virtual ~distribution_owner_t() = default;
    // The rising lights of the distribution.
    virtual void play_distribution_effect() = 0;

    std::int32_t valet = 0;
    // The points set aside for youkon values 0 to 3; value 0's is only cleared.
    std::array<std::int32_t, 4> pending{};
};

// Carries a distribution out: the effect, the pending points added to the valet and shared with
// its family, the youkon pool lowered by their sum within 0 and btConfig 179 (999 when absent),
// the money set to what the player had when asked less the price (never below 0), and the
// pending points cleared.
class distribute_commit_t {
public:
    distribute_commit_t(std::shared_ptr<distribution_owner_t> menu, std::int32_t price, std::int32_t money)
        : menu_(std::move(menu)), price_(price), money_(money)
    {
    }
    void operator()() const;

private:
    std::shared_ptr<distribution_owner_t> menu_;
    std::int32_t price_;
    std::int32_t money_;
};

// The effect step of the distribution, given the device's viewport and transforms.
using party_effect_t =
    std::function<void(D3DVIEWPORT9& viewport, D3DXMATRIXA16& projection, D3DXMATRIXA16& view, D3DXMATRIXA16& world)>;

// Reads the device's viewport (the canvas's when it cannot) and its projection, view and world
// transforms (the camera's default matrix for each that cannot be read) and hands them to the
// effect step; an empty step throws std::bad_function_call.
class viewport_callback_t {
public:
    explicit viewport_callback_t(party_effect_t effect) : effect_(std::move(effect)) {}
    void operator()() const;

private:
    party_effect_t effect_;
};

// The canvas point the lights rise from.
inline constexpr float distribution_light_x = 1184.0f, distribution_light_y = 684.0f;
inline constexpr std::uint32_t distribution_light_colours[2] = {0xC8C83232, 0xC8C85032};
// The effect step: two rising lights at the world point under the canvas point, at the depth
// of the world origin; their size is btConfig real 72 (default 5.0) × 0.4.
void spawn_distribution_lights(D3DVIEWPORT9& viewport, D3DXMATRIXA16& projection, D3DXMATRIXA16& view,
                               D3DXMATRIXA16& world);

// The youriki menu's apply callbacks: the pending changes are applied (the reference the menu
// answers is dropped at once); with `then_end` the menu's node ends afterwards.
template <class M> std::function<void()> youriki_apply_callback(std::weak_ptr<M> menu, bool then_end)
{
    return [menu = std::move(menu), then_end] {
        const auto held = menu.lock();
        if (!held) return;
        held->apply_pending();
        if (then_end) held->kill();
    };
}

// A skill row's focus: lets go of what the row held, then the menu describes its focused row
// again.
class skill_focus_t {
public:
    skill_focus_t(std::shared_ptr<void> held, std::weak_ptr<menu_node_t> menu)
        : held_(std::move(held)), menu_(std::move(menu))
    {
    }
    void operator()();

private:
    std::shared_ptr<void> held_;
    std::weak_ptr<menu_node_t> menu_;
};

// Hands the call on to `handler` of the menu while it lives; a null handler throws
// std::bad_function_call, as an empty function would. The youkon submenu's and the grid's
// widget fills forward to their row builders.
template <class M, class... A> std::function<void(A...)> forward_to(std::weak_ptr<M> menu, void (M::*handler)(A...))
{
    return [menu = std::move(menu), handler](A... args) {
        if (!handler) throw std::bad_function_call();
        if (const auto held = menu.lock()) (held.get()->*handler)(std::forward<A>(args)...);
    };
}

// Rebuilds the menu while it lives (the youkon sub menu, and the growth summary's closing).
std::function<void()> refresh_callback(std::weak_ptr<menu_node_t> menu);

} // namespace halvex::camp
