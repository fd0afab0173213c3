// Feeds arbitrary bytes to the project, animation-pack and cell-map readers: each must give a
// record or null, never crash or read outside the input.
#include "base/log.h"
#include "sprite/spritestudio/ss_xml.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    log_enabled = false;
    const char* text = reinterpret_cast<const char*>(bytes);
    delete ParseSsAnimePack(text, size);
    delete ParseSsCellMap(text, size);
    delete ParseSsProject(text, size, "fuzz\\fuzz.sspj");
    return 0;
}
