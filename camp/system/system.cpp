#include "camp/system/system.h"

#include "app/core_process.h"
#include "app/process.h"
#include "app/toplevel_listeners.h"
#include "battle/camp_io/io.h"
#include "battle/data/party_record.h"
#include "camp/facility/facility.h"
#include "camp/facility/viewers.h"
#include "camp/node/menu_node.h"
#include "camp/node/node.h"
#include "camp/util/pre_shared_creator.h"
#include "camp/viewer/captions.h"
#include "effect/core/effect.h"
#include "graphics/input/di_application.h"
#include "menu/widget/menu.h"
#include "script/process/script_process.h"

#include <algorithm>

namespace halvex::camp {

namespace {

constexpr std::uint32_t camp_menu_text_colour = 0xFF000000;

bool still_on_process_stack(const CProcess* process)
{
    const auto& stack = process_stack();
    return std::find(stack.rbegin(), stack.rend(), process) != stack.rend();
}

// The active player's switch reaches the camp through the game data's hook.
class switch_hook_t final : public data::active_player_listener_t {
public:
    void active_player_switched(std::int32_t) override
    {
        if (system_t* system = running_system()) system->notify_switch_listeners();
    }
};

// Ends the camp once its last node has gone: the start's hold on the body is dropped, and the
// body goes when the frame that runs it lets it go.
class end_watch_t final : public suicider::node_t, public advancer::node_t, public noncopyable {
public:
    explicit end_watch_t(system_t* system) : system_(system) {}
    void advance(const advancer::input_gate_t&) override
    {
        for (const auto& ref : system_->core_node_refs)
            if (!ref.expired()) return;
        std::erase_if(system_->core_node_refs, [](const std::weak_ptr<void>& w) { return w.expired(); });
        auto* body = process::immediate::registered_body();
        if (!body || body != start_hold().body() || body->system().get() != system_) return;
        kill();
        start_hold().release();
    }

private:
    system_t* system_;
};

void install_switch_hook()
{
    static switch_hook_t hook;
    data::set_active_player_listener(&hook);
}

} // namespace

void start_hold_t::take()
{
    release();
    auto* body = process::immediate::registered_body();
    if (!body) return;
    body_ = body;
    const unsigned generation = ++generation_;
    // The body may go by other hands (the data model's reset): the hold then forgets it.
    auto earlier = std::move(body->on_destroy);
    body->on_destroy = [this, generation, earlier = std::move(earlier)] {
        if (earlier) earlier();
        if (generation_ == generation) body_ = nullptr;
    };
}

bool start_hold_t::release()
{
    CProcess* body = body_;
    if (!body) return false;
    body_ = nullptr;
    ++generation_;
    body->Release();
    return true;
}

start_hold_t& start_hold()
{
    static start_hold_t hold;
    return hold;
}

std::weak_ptr<system_t>& current_system()
{
    static std::weak_ptr<system_t> system;
    return system;
}

balloon_viewer_t* current_balloon_viewer()
{
    const auto system = current_system().lock();
    return system ? system->balloon_viewer.get() : nullptr;
}

system_t* running_system()
{
    auto* body = process::immediate::registered_body();
    return body ? dynamic_cast<system_t*>(body->system().get()) : nullptr;
}

std::shared_ptr<system_t> system_t::create(args_t args)
{
    return make_pre_shared_object<system_t>(std::move(args));
}

system_t::system_t(const std::shared_ptr<system_t>& self, args_t args) : core::core_t(self, nullptr, 0)
{
    current_system() = self;
    io = std::move(args.io);
    facility = std::move(args.facility);
    io_raw = io.get();
    facility_raw = facility.get();
    // The game-state interface's captions go to this camp's strip.
    install_camp_caption_sink();
    if (facility) {
        status_viewer = facility->make_status_viewer(*this);
        money_viewer = facility->make_money_viewer(*this);
        balloon_viewer = facility->make_balloon_viewer(*this);
    }
    draw_mode = 1;
    // Closing the last camp menu holds the input back for a moment (see settle_input).
    arm_settle_input();
    widget::menu::set_default_edge_colour(camp_menu_text_colour);

    CProcess* beneath = nullptr;
    bool script = false;
    if (facility && !process_stack().empty()) {
        if (facility->runs_script) {
            beneath = find_process_ptr("Script");
            script = true;
        } else if (!facility->halts_battle) {
            beneath = find_process_ptr("Battle");
        }
    }
    if (beneath) {
        auto advancer = std::make_shared<process_advancer_t>(beneath, script);
        advancers.add(advancer);
        suiciders.add(advancer);
    }

    keep(std::make_shared<sysmenu_care_t>(this));
    register_live_camp_system(std::static_pointer_cast<pre_system_t>(self));
    pre_system_t::running = 1;
    install_switch_hook();

    if (status_viewer) status_viewer->refresh();
    if (facility) facility->open_command_menu(*this);
    auto watch = std::make_shared<end_watch_t>(this);
    advancers.add(watch);
    suiciders.add(watch);
    if (hook_3d()) hook_3d()->bind(this);
    DI_PollInput();
}

system_t::~system_t()
{
    if (effects_used) ResetEffects();
    core::core_t::running = 0;
    pre_system_t::running = 0;
    switch_listeners.clear();
    balloon_viewer.reset();
    money_viewer.reset();
    status_viewer.reset();
    facility.reset();
    io.reset();
    // The nodes go while the core is whole: the last one settles the core's input. One that
    // someone still holds forgets the system, so that its own end touches nothing gone.
    std::vector<std::shared_ptr<suicider::node_t>> nodes;
    suiciders.for_each([&nodes](const std::shared_ptr<suicider::node_t>& node) { nodes.push_back(node->detach()); });
    const auto forget = [](node_t* camp_node) {
        camp_node->system = nullptr;
        camp_node->io = nullptr;
        camp_node->facility = nullptr;
    };
    for (const auto& node : nodes)
        if (auto* camp_node = dynamic_cast<node_t*>(node.get())) forget(camp_node);
    // A node closed earlier but still held (a callback, a caller) has left the container.
    for (const auto& ref : core_node_refs)
        if (const auto held = ref.lock())
            if (auto* camp_node = static_cast<node_t*>(held.get())) forget(camp_node);
    nodes.clear();
    opened_nodes_.reset();
}

void system_t::open_node(const hvdl_string_t&, const std::shared_ptr<driver::node_t>& node, bool reset)
{
    if (!node) return;
    // A new container leaves the advancers when the old one goes.
    if (reset || !opened_nodes_) opened_nodes_ = std::make_shared<driver::container_t>(advancers, 0);
    opened_nodes_->push(node);
}

void system_t::notify_switch_listeners()
{
    // Listeners may die (or join) while they refresh: every entry is locked in its turn and the
    // dead are erased afterwards.
    for (std::size_t i = 0; i < switch_listeners.size(); ++i)
        if (const auto listener = switch_listeners[i].lock()) listener->refresh_after_switch();
    std::erase_if(switch_listeners, [](const std::weak_ptr<on_switch_player_t>& w) { return w.expired(); });
}

void process_advancer_t::advance(const advancer::input_gate_t& gate)
{
    if (!process || !still_on_process_stack(process)) {
        kill();
        return;
    }
    if (!advances_script) {
        process->Update(gate.dt);
        return;
    }
    CProcess* camp = find_process_ptr("Camp");
    if (!camp) {
        process->Update(gate.dt);
        return;
    }
    camp->AddRef();
    ++script::foreign_update_nesting;
    const BYTE active = camp->active;
    CProcess* top = top_process();
    bring_process_to_top(process);
    camp->active = 0;
    process->Update(gate.dt);
    camp->active = active;
    if (top && still_on_process_stack(top)) bring_process_to_top(top);
    --script::foreign_update_nesting;
    camp->Release();
}

sysmenu_care_t::sysmenu_care_t(system_t* system)
    : registered(app::toplevel_add_listener(&on_system_menu_closed, system) ? 1 : 0), system_(system)
{
}

sysmenu_care_t::~sysmenu_care_t()
{
    if (registered) app::toplevel_remove_listener(&on_system_menu_closed, system_);
}

void on_system_menu_closed(bool opening, bool abandoned, void* user, std::intptr_t)
{
    if (opening || abandoned || !user) return;
    if (CProcess* camp = find_process_ptr("Camp")) {
        CProcess* top = bring_process_to_top(camp);
        if (top && process::immediate::registered_body()) refocus_top_menu();
    }
    if (CProcess* system_menu = find_process_ptr("SystemMenu")) bring_process_to_top(system_menu);
}

} // namespace halvex::camp
