#pragma once
// Small helpers over the Lua 5.1 C API shared by the script host and the game code.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct lua_State;

namespace halvex::lua {

// Pushes one argument of a call.
void push_value(lua_State* L, std::nullptr_t);
void push_value(lua_State* L, bool value);
void push_value(lua_State* L, int value);
void push_value(lua_State* L, unsigned value);
void push_value(lua_State* L, long value);
void push_value(lua_State* L, long long value);
void push_value(lua_State* L, double value);
void push_value(lua_State* L, const char* value);
void push_value(lua_State* L, const std::string& value);

// Calls the global function `name` in protected mode. Its results (or the error message)
// stay on the stack from index base() until the call object is destroyed, which restores
// the stack top to where it was before the call (unless keep_results() was called).
class call_t {
public:
    template <class... Args> call_t(lua_State* L, const char* name, const Args&... args) : L_(L)
    {
        saved_top_ = prepare(name);
        if (saved_top_ < 0) return;
        (push_value(L, args), ...);
        run(static_cast<int>(sizeof...(Args)));
    }
    ~call_t();
    call_t(const call_t&) = delete;
    call_t& operator=(const call_t&) = delete;

    // 0 on success; a Lua error code otherwise (LUA_ERRRUN for a global that is not a function).
    int status() const { return status_; }
    bool ok() const { return status_ == 0; }
    // Stack index of the first result (or of the error message).
    int base() const { return saved_top_ + 1; }
    int result_count() const { return results_; }
    // The error message, or "" after a successful call.
    std::string error() const;
    // Leaves the results on the stack after destruction.
    void keep_results() { saved_top_ = -1; }

private:
    int prepare(const char* name);
    void run(int argument_count);

    lua_State* L_;
    int saved_top_ = -1;
    int status_ = 0;
    int results_ = 0;
};

// Base of objects handed to Lua as full userdata: it knows its own shared owner.
class full_userdata_t : public std::enable_shared_from_this<full_userdata_t> {
public:
    virtual ~full_userdata_t() = default;
};

// Unless the global `name` already holds this routine's marker, stores the marker there and
// calls `bind` with the state: a binding that runs once per Lua state. The stack is restored.
void bind_once_per_state(lua_State* L, const char* name, const std::function<void(lua_State*)>& bind);

// Pushes a new full userdata holding a reference to `object`, bound to the metatable
// `type_name` (made on first use in the state): "__index" is a table of the given methods
// (pairs of name and C function, ending with a null name) and "__gc" drops the reference.
struct method_t {
    const char* name;
    int (*function)(lua_State*);
};
void register_userdata_metatable(lua_State* L, const char* type_name, std::shared_ptr<full_userdata_t> object,
                                 const method_t* methods = nullptr);
// The object of such a userdata at `index`, or null for any other value.
std::shared_ptr<full_userdata_t> userdata_object(lua_State* L, int index, const char* type_name);

} // namespace halvex::lua
