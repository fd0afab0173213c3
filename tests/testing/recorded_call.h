#pragma once
// One call of the battle's facade as the recording facade keeps it: the operation and its
// arguments as the operation took them, so that a test reads a typed call back.
// Tokens and held objects are kept by their address and functions by whether one was given:
// the record keeps nothing alive and runs nothing.
#include "battle/system/interface.h"

#include <any>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace halvex::Interface {

namespace recorded {

template <class T> const T& keep(const T& value)
{
    return value;
}
template <class T> const void* keep(const std::shared_ptr<T>& value)
{
    return value.get();
}
template <class T> const void* keep(const std::weak_ptr<T>& value)
{
    return value.lock().get();
}
// Whether a function was given.
struct function_given_t {
    bool given = false;
    friend bool operator==(const function_given_t&, const function_given_t&) = default;
};
template <class F> function_given_t keep(const std::function<F>& value)
{
    return {bool(value)};
}
// What an actor is made from and what a speech says are records of values: kept as they are.
inline unit_actor_init_t keep(const std::shared_ptr<unit_actor_init_t>& init)
{
    return init ? *init : unit_actor_init_t{};
}
inline std::vector<speech_voice_t> keep(const std::shared_ptr<const std::vector<speech_voice_t>>& voices)
{
    return voices ? *voices : std::vector<speech_voice_t>{};
}
template <class T> std::vector<const void*> keep(const std::vector<std::shared_ptr<T>>& values)
{
    std::vector<const void*> out;
    for (const auto& v : values)
        out.push_back(v.get());
    return out;
}

template <class T> using kept_t = std::decay_t<decltype(keep(std::declval<const T&>()))>;

template <class> struct signature;
template <class R, class C, class... A> struct signature<R (C::*)(A...)> {
    using args = std::tuple<kept_t<std::decay_t<A>>...>;
};
template <class R, class C, class... A> struct signature<R (C::*)(A...) const> {
    using args = std::tuple<kept_t<std::decay_t<A>>...>;
};

// One address per operation.
template <auto Op> inline constexpr char op_id = 0;

template <class> inline constexpr bool is_sequence = false;
template <class T> inline constexpr bool is_sequence<std::vector<T>> = true;
template <class T> inline constexpr bool is_sequence<std::set<T>> = true;
template <class K, class V> inline constexpr bool is_sequence<std::map<K, V>> = true;
template <class> inline constexpr bool is_pair = false;
template <class A, class B> inline constexpr bool is_pair<std::pair<A, B>> = true;
template <class> inline constexpr bool is_optional = false;
template <class T> inline constexpr bool is_optional<std::optional<T>> = true;

// An argument as words: a number as "%g" (a flag as 1 or 0), a point or a rectangle as its
// coordinates, a list by its elements; tokens and functions say nothing.
template <class T> void print(std::string& out, const T& value)
{
    const auto number = [&out](double v) {
        char text[32];
        std::snprintf(text, sizeof text, " %g", v);
        out += text;
    };
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
        number(double(value));
    } else if constexpr (std::is_same_v<T, std::string>) {
        out += " " + value;
    } else if constexpr (std::is_same_v<T, const void*> || std::is_same_v<T, function_given_t>) {
        return;
    } else if constexpr (is_sequence<T>) {
        for (const auto& element : value)
            print(out, element);
    } else if constexpr (is_pair<T>) {
        print(out, value.first);
        print(out, value.second);
    } else if constexpr (is_optional<T>) {
        if (value)
            print(out, *value);
        else
            out += " none";
    } else if constexpr (std::is_same_v<T, stratum::grid_point_t> || std::is_same_v<T, stratum::float_point_t>) {
        number(value.x);
        number(value.z);
    } else if constexpr (std::is_same_v<T, stratum::grid_rect_t>) {
        for (const double v : {double(value.x0), double(value.z0), double(value.x1), double(value.z1)})
            number(v);
    } else if constexpr (std::is_same_v<T, D3DXVECTOR3>) {
        for (const float v : {value.x, value.y, value.z})
            number(v);
    } else if constexpr (std::is_same_v<T, fade_spec_t>) {
        number(value.value);
    } else if constexpr (std::is_same_v<T, interface_t::step_shape_t>) {
        for (const double v : {double(value.height), double(value.back_height), value.out_time, value.back_at,
                               value.back_time, double(value.distance)})
            number(v);
    } else if constexpr (std::is_same_v<T, interface_t::unit_rect_t>) {
        number(value.unit_id);
        print(out, value.rect);
    } else if constexpr (std::is_same_v<T, unit_actor_init_t>) {
        number(value.unit_id);
        number(value.display_class);
    } else if constexpr (std::is_same_v<T, speech_voice_t>) {
        for (const std::int32_t v : {value.speaker, value.variant, value.kind})
            number(v);
    } else {
        out += " ?";
    }
}

template <class Tuple> std::string print_all(const std::any& arguments)
{
    std::string out;
    std::apply([&out](const auto&... each) { (print(out, each), ...); }, std::any_cast<const Tuple&>(arguments));
    return out;
}

} // namespace recorded

// The arguments of a recorded call of the operation (`&interface_t::set_pc_hp`, say).
template <auto Op> using call_args_t = typename recorded::signature<decltype(Op)>::args;

struct call_t {
    // The operation's name.
    std::string command;
    // What the call shows as text: a log line, a box's words, a sound's name.
    std::string text;

    template <auto Op> bool is() const { return op == &recorded::op_id<Op>; }
    // The arguments; the call must be one of the operation.
    template <auto Op> const call_args_t<Op>& args() const { return std::any_cast<const call_args_t<Op>&>(arguments); }
    template <auto Op, class... A> void take(const A&... given)
    {
        op = &recorded::op_id<Op>;
        arguments = call_args_t<Op>(recorded::keep(given)...);
        printer = &recorded::print_all<call_args_t<Op>>;
    }
    // The arguments as words, each after a space ("" for a call that is not typed).
    std::string args_text() const { return printer ? printer(arguments) : std::string(); }

    const void* op = nullptr;
    std::any arguments;
    std::string (*printer)(const std::any&) = nullptr;
};

} // namespace halvex::Interface
