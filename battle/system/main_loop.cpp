#include "battle/system/main_loop.h"

#include "battle/system/presentation.h"
#include "battle/system/system.h"

namespace halvex::battle {

namespace {

// The stand-in loop until the turn driver replaces it: the whole floor is one player turn,
// which begins in the loop's first frame.
class stand_in_loop_t : public main_t, public advancer::node_t {
public:
    explicit stand_in_loop_t(system_t& system) : system_(system) {}

    void advance(const advancer::input_gate_t& gate) override
    {
        if (!gate.advancing || killed) return;
        const bool turn_began = !started_;
        started_ = true;
        if (!system_.player_unit()) {
            // The defeat's message is the turn driver's; finishing at once needs none.
            if (system_.finish_asap) kill();
            return;
        }
        check_win(turn_began);
    }

    std::weak_ptr<main_t> self;

private:
    // A reservation of 2 is tested every frame, one of 1 only when a player turn begins.
    void check_win(bool turn_began)
    {
        std::int32_t& state = system_.win_event_state;
        if (state == 0 || !(turn_began || state > 1)) return;
        for (const auto& [id, u] : system_.units)
            if (u && (u->flags & 0xFF00)) {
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

} // namespace

std::shared_ptr<main_t> main_t::create(const std::shared_ptr<unit::unit_t>& player, turn_pair_t* loop_turn)
{
    if (!player || !player->system) return nullptr;
    auto loop = std::make_shared<stand_in_loop_t>(*player->system);
    loop->self = loop;
    loop->loop_turn = loop_turn;
    loop->player = player;
    // The battle's core keeps the loop; everything else holds it weakly.
    player->system->keep(loop);
    player->system->advancers.add(loop);
    return loop;
}

void main_t::on_initialized(system_t&) {}

} // namespace halvex::battle
