// Reading a key binding file: a file is taken or refused whole, and a taken one is written
// back and read again to the same configuration.
#include "base/log.h"
#include "battle/keycfg/keycfg.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    log_enabled = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace halvex::data;
    auto config = KEYCFG::decode({data, size});
    if (!config) return 0;
    config->reset_bindings();
    const auto saved = config->encode();
    auto again = KEYCFG::decode(saved);
    if (!again || again->encode() != saved) std::abort();
    for (int key : {0, 1, 57, 255}) {
        config->find_keyboard_conflicts(3, key);
        config->find_keyboard_conflicts(101, key);
    }
    return 0;
}
