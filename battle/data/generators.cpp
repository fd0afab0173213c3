#include "battle/data/generators.h"

#include "battle/data/indexed_variables.h"
#include "hvlib/hvdl/read.h"

#include <optional>
#include <unordered_map>

namespace halvex::data {
namespace {

// The words of a generator whose seed variables are both 0.
constexpr std::uint32_t fallback_low = 362436069u;
constexpr std::uint32_t fallback_high = 123456789u;

std::optional<xorshift64_t> shared;
std::unordered_map<std::int32_t, xorshift64_t> keyed;

void set_state(xorshift64_t& g, std::uint64_t state)
{
    g.words[0] = static_cast<std::uint32_t>(state);
    g.words[1] = static_cast<std::uint32_t>(state >> 32);
}

} // namespace

std::array<std::uint32_t, 4> random_seed128()
{
    std::array<std::uint32_t, 4> seed{};
    random_seed_source(seed.data());
    return seed;
}

xorshift64_t& shared_generator()
{
    if (!shared) {
        shared.emplace();
        const auto low = static_cast<std::uint32_t>(signed_variable_at(seed_low));
        const auto high = static_cast<std::uint32_t>(signed_variable_at(seed_high));
        shared->words[0] = (low || high) ? low : fallback_low;
        shared->words[1] = (low || high) ? high : fallback_high;
    }
    return *shared;
}

void forget_shared_generator()
{
    shared.reset();
}

xorshift64_t& keyed_generator(std::int32_t key, std::uint32_t salt)
{
    auto [it, added] = keyed.try_emplace(key);
    if (added) {
        std::uint32_t low = static_cast<std::uint32_t>(signed_variable_at(seed_low)) ^ salt;
        std::uint32_t high = static_cast<std::uint32_t>(signed_variable_at(seed_high));
        if (low == 0 && high == 0) {
            low = salt ^ fallback_low;
            high = fallback_high;
        }
        it->second.words[0] = low;
        it->second.words[1] = high;
    }
    return it->second;
}

void clear_keyed_generators()
{
    keyed.clear();
}

bool read_shared_generator(std::shared_ptr<xorshift64_t>& slot, const hvdl_node_t& element)
{
    if (element.is_scalar() && element.type() == 1) {
        slot.reset();
        return true;
    }
    const std::optional<std::uint64_t> state = hvdl_read_u64(element);
    if (!slot) {
        if (!state) return false;
        slot = std::make_shared<xorshift64_t>();
        set_state(*slot, *state);
        return true;
    }
    if (state) set_state(*slot, *state);
    return state.has_value();
}

} // namespace halvex::data
