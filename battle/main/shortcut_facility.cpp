#include "battle/main/shortcut_facility.h"

#include "base/seams.h"

namespace halvex::battle {
namespace {

class no_camp_t final : public camp_requests_t {
public:
    std::shared_ptr<void> request(system_t*, std::int32_t, std::int32_t) override { return nullptr; }
} no_camp;
seams::slot_t<camp_requests_t> installed_requests(no_camp);

} // namespace

void set_camp_requests(camp_requests_t* requests)
{
    installed_requests.install("set_camp_requests", requests);
}

camp_requests_t& camp_requests()
{
    return *installed_requests;
}

} // namespace halvex::battle
