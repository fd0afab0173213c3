#pragma once
// The data model's generators whose seeds come from the signed variables 10 and 11, and
// the reader of a generator stored with a dungeon unit.
#include "base/random.h"
#include "hvlib/hvdl/document.h"

#include <array>
#include <cstdint>
#include <memory>

namespace halvex::data {

// A fresh 128-bit seed from the shared seed source.
std::array<std::uint32_t, 4> random_seed128();

// Built on first use from signed variables 11 (low word) and 10 (high word); later changes
// of the variables do not rebuild it until forget_shared_generator.
xorshift64_t& shared_generator();
void forget_shared_generator();

// The generator of a key, added on first use with low word = variable 11 XOR salt and high
// word = variable 10.
xorshift64_t& keyed_generator(std::int32_t key, std::uint32_t salt);
void clear_keyed_generators();

// Reads an optional shared generator from a stored element: null empties the slot; an empty
// slot gets a new generator when the element holds a 64-bit state (false, and nothing made,
// otherwise); a filled slot takes the state and answers whether the element held one.
bool read_shared_generator(std::shared_ptr<xorshift64_t>& slot, const hvdl_node_t& element);

} // namespace halvex::data
