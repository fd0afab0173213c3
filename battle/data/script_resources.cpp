#include "battle/data/script_resources.h"

#include <mutex>
#include <set>
#include <string>

namespace halvex::data {

const char* interned_c_str(const hvdl_string_t& text)
{
    if (text.empty()) return "";
    static std::mutex mutex;
    static std::set<std::string> strings;
    const std::lock_guard lock(mutex);
    return strings.insert(text.str()).first->c_str();
}

std::shared_ptr<btl_backuped_resource_t> make_backuped_resource(std::vector<std::shared_ptr<void>> resources)
{
    return std::make_shared<btl_backuped_resource_t>(std::move(resources));
}

} // namespace halvex::data
