#include "menu/toplevel/render_state_guard.h"

#include <utility>

namespace halvex::menu {

render_state_guard::render_state_guard() : state_saver_t()
{
    set_up();
}

render_state_guard::render_state_guard(IDirect3DDevice9* device) : state_saver_t(device)
{
    set_up();
}

void render_state_guard::set_up()
{
    // Saved first, so that they are put back last.
    fvf(vertex_format);
    texture(0, nullptr);
    clear_stream_source();
    clear_indices();

    static constexpr std::pair<D3DRENDERSTATETYPE, DWORD> states[render_states] = {
        {D3DRS_ALPHABLENDENABLE, 1},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
        {D3DRS_BLENDOP, D3DBLENDOP_ADD},
        {D3DRS_ALPHATESTENABLE, 0},
        {D3DRS_ZENABLE, 0},
        {D3DRS_ZWRITEENABLE, 0},
        {D3DRS_STENCILENABLE, 0},
        {D3DRS_SCISSORTESTENABLE, 0},
        {D3DRS_CULLMODE, D3DCULL_NONE},
        {D3DRS_LIGHTING, 0},
        {D3DRS_FOGENABLE, 0},
        {D3DRS_COLORWRITEENABLE, 0xF},
    };
    for (const auto& [state, value] : states)
        render(state, value);

    // The vertex colour alone, on stage 0; the later stages off.
    struct stage_state_t {
        DWORD stage;
        D3DTEXTURESTAGESTATETYPE state;
        DWORD value;
    };
    static constexpr stage_state_t stages[stage_states] = {
        {0, D3DTSS_COLOROP, D3DTOP_SELECTARG1}, {0, D3DTSS_COLORARG1, D3DTA_DIFFUSE},
        {0, D3DTSS_COLORARG2, D3DTA_CURRENT},   {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
        {0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE},   {0, D3DTSS_ALPHAARG2, D3DTA_CURRENT},
        {0, D3DTSS_TEXCOORDINDEX, 0},           {0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
        {1, D3DTSS_COLOROP, D3DTOP_DISABLE},    {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
    };
    for (const stage_state_t& s : stages)
        stage(s.stage, s.state, s.value);
}

bool fill_screen_rect(float left, float top, float right, float bottom, D3DCOLOR colour)
{
    render_state_guard guard;
    IDirect3DDevice9* device = guard.device();
    if (!device) return false;
    const coloured_vertex_t fan[4] = {
        {left, top, 0.0f, 1.0f, colour},
        {right, top, 0.0f, 1.0f, colour},
        {right, bottom, 0.0f, 1.0f, colour},
        {left, bottom, 0.0f, 1.0f, colour},
    };
    return SUCCEEDED(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, fan, sizeof(coloured_vertex_t)));
}

} // namespace halvex::menu
