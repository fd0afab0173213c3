#include "core/debugdraw.h"

#include "base/ptr_container.h"

#include <sstream>

namespace halvex::debugdraw {

namespace {
ptr_container::container_t<text_provider_t>& providers()
{
    static ptr_container::container_t<text_provider_t> list;
    return list;
}
bool keyboard = false;
} // namespace

std::shared_ptr<void> add_text(text_provider_t provider)
{
    auto handle = std::make_shared<text_provider_t>(std::move(provider));
    providers().push_back(handle);
    return handle;
}

std::vector<std::string> lines()
{
    std::vector<std::string> out;
    // A provider may add or drop lines; lines added meanwhile show from the next call on.
    providers().for_each(
        [&out](const std::shared_ptr<text_provider_t>& provider) {
            if (!*provider) return;
            std::ostringstream s;
            (*provider)(s);
            out.push_back(s.str());
        },
        ptr_container::appended_t::skipped);
    return out;
}

bool holds_keyboard()
{
    return keyboard;
}

void set_holds_keyboard(bool on)
{
    keyboard = on;
}

} // namespace halvex::debugdraw
