// Feeds arbitrary bytes to the sprite file reader: it must fail cleanly, never crash or read
// outside the input.
#include "sprite/sprite/sprite_data.h"
#include "sprite/sprite/sprite_stand_ins.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    static const bool installed = (halvex::sprite::install_stand_in_services(), true);
    (void)installed;
    auto* data = new SpriteData;
    SpriteData::Parse(bytes, size, "sprite\\fuzz.spr", data, 1);
    data->ReleaseResources();
    SpriteData::Destroy(data);
    return 0;
}
