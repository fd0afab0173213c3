#pragma once
// A seam is a slot of a lower module that a higher one fills with its own implementation (a
// maker, a sink, a set of hooks). Every seam's setter notes here when the program fills it, so
// that a run can list the seams it left at their defaults (the program's --seam-report).
#include <string>
#include <type_traits>
#include <vector>

namespace halvex::seams {

void note_installed(const char* name);
// The seams filled so far, sorted by name.
std::vector<std::string> installed();

// Notes `name` unless `implementation` is empty (a null pointer or function: the default back).
template <class T> void note(const char* name, const T& implementation)
{
    if constexpr (std::is_constructible_v<bool, const T&>) {
        if (!static_cast<bool>(implementation)) return;
    }
    note_installed(name);
}

} // namespace halvex::seams
