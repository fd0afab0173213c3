#pragma once
// One animation channel of a billboard or a mesh effect: a plain animator function with an
// opaque user value (in practice an easing curve) and two parameters. The animator writes the
// channel's current value from its start value, the age and the duration, and answers whether
// it wants to go on.
#include "effect/core/curves.h"
#include "platform/d3d9/d3dx9math.h"

#include <cstdint>

template <class T> struct AnimChannel {
    using animator_t = bool (*)(T* out, const T* start, double age, double duration, const void* user, const T* p1,
                                const T* p2);

    // Writes nothing and goes on.
    static bool NoOp(T*, const T*, double, double, const void*, const T*, const T*) { return true; }

    animator_t animator = &NoOp;
    const void* user = nullptr;
    T p1{};
    T p2{};

    bool animated() const { return animator != &NoOp; }
    bool Run(T* out, const T* start, double age, double duration) const
    {
        return animator(out, start, age, duration, user, &p1, &p2);
    }
    void Set(animator_t a, EaseCurve curve, const T& first, const T& second = T{})
    {
        animator = a;
        user = reinterpret_cast<const void*>(curve);
        p1 = first;
        p2 = second;
    }
    // For the animators that read a whole number (a phase) where the others read their curve.
    void SetKeyed(animator_t a, std::int32_t key, const T& first, const T& second = T{})
    {
        animator = a;
        user = reinterpret_cast<const void*>(static_cast<std::intptr_t>(key));
        p1 = first;
        p2 = second;
    }
};

// The whole number a keyed channel keeps in place of its curve.
inline std::int32_t KeyOf(const void* user)
{
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(user));
}

// The curve kept in a channel's user value (null: linear).
inline float CurveOf(const void* user, double t)
{
    const auto curve = reinterpret_cast<EaseCurve>(const_cast<void*>(user));
    return curve ? curve(t) : float(t);
}

// Calls a float channel's animator with its own user and parameters.
inline bool InvokeAnimator(const AnimChannel<float>& channel, float* out, const float* start, double age,
                           double duration)
{
    return channel.Run(out, start, age, duration);
}
