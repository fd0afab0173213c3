#pragma once
// Test sources are UTF-8; the game's tables, scripts and messages hold CP932.
#include "base/text.h"

#include <string>

namespace testing_env {
// The game's (CP932) form of a UTF-8 text.
inline std::string cp932(const char* utf8)
{
    return to_multibyte(to_wide(utf8, -1, 65001));
}
} // namespace testing_env
