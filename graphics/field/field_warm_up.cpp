#include "graphics/field/field_warm_up.h"

#include "graphics/field/field_batch.h"
#include "graphics/field/field_param.h"
#include "graphics/model/object.h"
#include "platform/d3d9/d3d9.h"

namespace halvex::graphic {

void apply_warm_up_scene_states(IDirect3DDevice9* device)
{
    if (!device) return;
    SFieldParam settings;
    settings.light_enable[0] = true; // directional, as a new SFieldParam's lights are
    settings.ApplyLights(device);
    settings.ApplyAmbient(device);
    settings.ApplyFog(device);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &identity);
}

void warm_up_field_draws(IDirect3DDevice9* device)
{
    if (!device) return;
    // One triangle facing the light, once opaque and once see-through (its own look, drawn in
    // the translucent pass).
    D3DXMESHCONTAINER opaque, translucent;
    opaque.positions = {{-1, -1, 0.5f}, {-1, 1, 0.5f}, {1, -1, 0.5f}};
    opaque.normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    opaque.uvs = {0, 1, 0, 0, 1, 1};
    opaque.indices = {0, 1, 2};
    translucent.positions = opaque.positions;
    translucent.normals = opaque.normals;
    translucent.uvs = opaque.uvs;
    translucent.indices = opaque.indices;
    translucent.mat.diffuse[3] = 0.5f;
    field_batch_t::warm_up(device, {&opaque, &translucent});
}

} // namespace halvex::graphic
