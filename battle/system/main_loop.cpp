#include "battle/system/main_loop.h"

#include "app/process.h"
#include "base/clock.h"
#include "battle/system/presentation.h"
#include "battle/system/system.h"

#include <algorithm>
#include <iterator>

namespace halvex::battle {

namespace {

// How long the stand-in lets a floor run before it ends it (program clock seconds).
constexpr double stand_in_floor_seconds = 3.0;

// The stand-in loop until the turn driver replaces it: the whole floor is one player turn,
// which begins in the loop's first frame. Nothing plays a turn, so the floor also ends by
// itself at the deadline; the turn driver ends floors by their play instead.
class stand_in_loop_t : public main_t, public advancer::node_t {
public:
    explicit stand_in_loop_t(system_t& system) : system_(system) {}

    void advance(const advancer::input_gate_t& gate) override
    {
        if (!gate.advancing || killed) return;
        const bool turn_began = !started_;
        started_ = true;
        if (now_seconds() > deadline) {
            kill();
            return;
        }
        if (!system_.player_unit()) {
            // The defeat's message is the turn driver's; finishing at once needs none.
            if (system_.finish_asap) kill();
            return;
        }
        check_win(turn_began);
    }

    std::weak_ptr<main_t> self;

private:
    // The battle's process gives the top back to the process beneath it, the scenario script
    // that ran the floor: it steps again and keeps stepping the battle below it.
    void on_killed() override
    {
        auto& process = battle_process();
        if (!process.body || process.body->system().get() != &system_) return;
        auto& stack = process_stack();
        const auto it = std::find(stack.begin(), stack.end(), process.body);
        if (it != stack.end() && it != stack.begin()) std::iter_swap(it, std::prev(it));
    }

    // A reservation of 2 is tested every frame, one of 1 only when a player turn begins.
    void check_win(bool turn_began)
    {
        std::int32_t& state = system_.win_event_state;
        if (state == 0 || !(turn_began || state > 1)) return;
        for (const auto& [id, u] : system_.units)
            if (u && u->counts_as_enemy()) {
                state = 1;
                return;
            }
        state = 0;
        std::function<void()> finish;
        double wait = 0.0;
        if (system_.finish_asap) {
            std::weak_ptr<core::core_t> weak_system = system_.self();
            finish = [weak_system, loop = self] {
                const auto s = weak_system.lock();
                const auto l = loop.lock();
                if (s && l) l->kill();
            };
            wait = 2.0;
        }
        auto& facade = *system_.interface;
        auto& c = facade.primary_container;
        c.push(facade.wait_time(wait));
        c.push(Interface::named_event(facade, "win_event", {}, std::move(finish)));
    }

    system_t& system_;
    bool started_ = false;
};

main_maker_t* installed_maker = nullptr;

} // namespace

void set_main_maker(main_maker_t* maker)
{
    installed_maker = maker;
}

std::shared_ptr<main_t> main_t::create(system_t& system, const std::shared_ptr<unit::unit_t>& player,
                                       turn_pair_t* loop_turn)
{
    if (!player) return nullptr;
    if (installed_maker) return installed_maker->make(system, player, loop_turn);
    auto loop = std::make_shared<stand_in_loop_t>(system);
    loop->self = loop;
    loop->loop_turn = loop_turn;
    loop->player = player;
    loop->deadline = now_seconds() + stand_in_floor_seconds;
    // The battle's core keeps the loop; everything else holds it weakly.
    system.keep(loop);
    system.advancers.add(loop);
    return loop;
}

void main_t::kill()
{
    if (killed) return;
    killed = true;
    on_killed();
}

void main_t::on_initialized(system_t&) {}

} // namespace halvex::battle
