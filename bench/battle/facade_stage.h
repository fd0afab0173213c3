#pragma once
// The implement's facade over a headless core, as the program makes them: what the benches
// that push presentation commands into the real facade start from.
#include "battle/system/interface.h"
#include "core/core.h"
#include "interface/facade.h"
#include "interface/implement.h"

#include <memory>

namespace bench_battle {

struct facade_stage_t {
    facade_stage_t()
    {
        halvex::Interface::install_implement_facade();
        facade = halvex::Interface::make_interface();
        facade->script_events = &script_events;
        halvex::Interface::make_implement(core, nullptr, &script_events, nullptr, *facade);
    }
    halvex::core::core_t core;
    halvex::Interface::script_event_queue_t script_events;
    std::unique_ptr<halvex::Interface::interface_t> facade;
};

} // namespace bench_battle
