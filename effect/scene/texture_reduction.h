#pragma once
// The texture size divisor the scene objects load their pictures under: the square of the
// player's "FieldReduce" level (1 at level 0), put back when the load ends.
#include "app/settings.h"
#include "graphics/device/application.h"

namespace tarquen {

class TextureReductionScope {
public:
    TextureReductionScope() : saved_(texture_downscale)
    {
        const int level = int(halvex::app::shell_settings().FieldReduce);
        texture_downscale = level > 0 ? level * level : 1;
    }
    ~TextureReductionScope() { texture_downscale = saved_; }
    TextureReductionScope(const TextureReductionScope&) = delete;
    TextureReductionScope& operator=(const TextureReductionScope&) = delete;

private:
    int saved_;
};

} // namespace tarquen
