#pragma once
// The battle's facade with its dispatch by name open to the tests, which reach the steps'
// shared path (a name, its values and the battle's callback) without a typed step before it.
#include "interface/facade.h"

namespace halvex::Interface {

class named_facade_t : public implement_facade_t {
public:
    using implement_facade_t::recorded;
};

} // namespace halvex::Interface
