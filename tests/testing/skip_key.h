#pragma once
// The skip key as a test holds it: installed for as long as it lives, the stand-in back after.
#include "app/settings.h"

namespace testing_env {

struct skip_key_t final : halvex::app::skip_key_source_t {
    bool down = false;
    skip_key_t() { halvex::app::set_skip_key_source(this); }
    ~skip_key_t() { halvex::app::set_skip_key_source(nullptr); }
    skip_key_t(const skip_key_t&) = delete;
    skip_key_t& operator=(const skip_key_t&) = delete;
    bool held() override { return down; }
};

} // namespace testing_env
