#include "core/debugdraw.h"

#include <sstream>

namespace halvex::debugdraw {

namespace {
std::vector<std::weak_ptr<text_provider_t>>& providers()
{
    static std::vector<std::weak_ptr<text_provider_t>> list;
    return list;
}
bool keyboard = false;
} // namespace

std::shared_ptr<void> add_text(text_provider_t provider)
{
    auto handle = std::make_shared<text_provider_t>(std::move(provider));
    std::erase_if(providers(), [](const auto& w) { return w.expired(); });
    providers().push_back(handle);
    return handle;
}

std::vector<std::string> lines()
{
    std::vector<std::string> out;
    std::erase_if(providers(), [](const auto& w) { return w.expired(); });
    for (auto& w : providers()) {
        if (auto p = w.lock(); p && *p) {
            std::ostringstream s;
            (*p)(s);
            out.push_back(s.str());
        }
    }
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
