#pragma once
// What the scripts are handed and must be able to keep: C strings and battle resources.
#include "base/lua/lua_helpers.h"
#include "hvlib/hvdl/string.h"

#include <memory>
#include <vector>

namespace halvex::data {

// A C string that stays valid while scripts copy it: "" for a null string.
const char* interned_c_str(const hvdl_string_t& text);

class btl_backuped_resource_t : public lua::full_userdata_t {
public:
    explicit btl_backuped_resource_t(std::vector<std::shared_ptr<void>> resources) : resources_(std::move(resources)) {}
    std::size_t size() const { return resources_.size(); }

private:
    std::vector<std::shared_ptr<void>> resources_;
};
std::shared_ptr<btl_backuped_resource_t> make_backuped_resource(std::vector<std::shared_ptr<void>> resources);

} // namespace halvex::data
