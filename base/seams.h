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

// The slot of one seam: the implementation in use, or the stand-in when none is installed.
// The stand-in must outlive the slot (a file-local object defined before it). A slot made
// without a stand-in holds null until something is installed, for a seam whose absence the
// caller reads.
template <class T> class slot_t {
public:
    slot_t() = default;
    explicit slot_t(T& stand_in) : stand_in_(&stand_in), installed_(&stand_in) {}
    // Installs `implementation` (the caller keeps it alive) and notes it as seam `name`; null
    // puts the stand-in back.
    void install(const char* name, T* implementation)
    {
        note(name, implementation);
        installed_ = implementation ? implementation : stand_in_;
    }
    T& operator*() const { return *installed_; }
    T* operator->() const { return installed_; }
    T* get() const { return installed_; }

private:
    T* stand_in_ = nullptr;
    T* installed_ = nullptr;
};

} // namespace halvex::seams
