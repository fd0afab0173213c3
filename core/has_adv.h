#pragma once
// The script hook of a frame core: the Lua state and the script name that the core's owner
// (the battle) was given by the script host, for the calls it makes back into the scripts.
// Either may be absent: the host and its state come and go with the scenario.
#include <string>
#include <utility>

struct lua_State;

namespace halvex::core {

class has_adv_t {
public:
    has_adv_t() = default;
    has_adv_t(lua_State* state, std::string script_name) : state_(state), script_name_(std::move(script_name)) {}
    virtual ~has_adv_t() = default;
    has_adv_t(const has_adv_t&) = delete;
    has_adv_t& operator=(const has_adv_t&) = delete;

    lua_State* lua_state() const { return state_; }
    const std::string& script_name() const { return script_name_; }
    // The host dropped its state: later script calls do nothing.
    void forget_lua_state() { state_ = nullptr; }

private:
    lua_State* state_ = nullptr;
    std::string script_name_;
};

} // namespace halvex::core
