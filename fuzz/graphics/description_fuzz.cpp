// Field descriptions, material descriptions and walk meshes from arbitrary bytes: each
// reader either accepts the input or rejects it with a log line, never crashing.
#include "base/log.h"
#include "graphics/collision/collision.h"
#include "graphics/field/field_param.h"
#include "graphics/field/xfile_extend.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    log_enabled = false;
    const char* text = reinterpret_cast<const char*>(data);
    SFieldParam param;
    param.Parse(text, size, "fuzz_env.txt");
    CXFileExtend desc;
    desc.Parse(text, size, "fuzz.txt");
    CCollision* c = nullptr;
    if (SUCCEEDED(Collision_LoadFromMemory(&c, data, size, "fuzz.x"))) {
        collision_walker_t w;
        const float at[3] = {0, 0, 0}, step[3] = {5, 0, 3};
        if (CollisionPlaceWalker(c, &w, at)) CollisionMoveWalker(c, &w, step);
        c->Release();
    }
    return 0;
}
