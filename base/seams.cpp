#include "base/seams.h"

#include <mutex>
#include <set>

namespace halvex::seams {

namespace {

std::mutex noted_lock;

std::set<std::string>& noted()
{
    static std::set<std::string> names;
    return names;
}

} // namespace

void note_installed(const char* name)
{
    const std::lock_guard lock(noted_lock);
    noted().insert(name);
}

std::vector<std::string> installed()
{
    const std::lock_guard lock(noted_lock);
    return {noted().begin(), noted().end()};
}

} // namespace halvex::seams
