#include "base/seams.h"

#include <functional>
#include <mutex>
#include <set>
#include <string_view>

namespace halvex::seams {

namespace {

std::mutex noted_lock;

// Setters run again for every battle: a name noted before allocates nothing.
std::set<std::string, std::less<>>& noted()
{
    static std::set<std::string, std::less<>> names;
    return names;
}

} // namespace

void note_installed(const char* name)
{
    const std::lock_guard lock(noted_lock);
    const std::string_view key(name);
    if (noted().find(key) == noted().end()) noted().emplace(key);
}

std::vector<std::string> installed()
{
    const std::lock_guard lock(noted_lock);
    return {noted().begin(), noted().end()};
}

} // namespace halvex::seams
