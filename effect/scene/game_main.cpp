#include "effect/scene/game_main.h"

#include "platform/window/window.h"

namespace tarquen {
namespace {

constexpr const char* system_menu_name = "SystemMenu";
constexpr const char* script_name = "Script";

} // namespace

bool CGameMain::OnTop() const
{
    const CProcess* top = top_process();
    return top && top->name == name;
}

CGameProcBase::CGameProcBase(std::shared_ptr<CGameMain> s, CGameProcBase** slot)
    : CProcess(s ? s->name.c_str() : ""), scene(std::move(s)), slot_(slot)
{
    if (CProcess* script = find_process_ptr(script_name); script && script != this) bring_process_to_top(script);
}

CGameProcBase::~CGameProcBase()
{
    if (slot_ && *slot_ == this) *slot_ = nullptr;
}

bool CGameProcBase::Update(double elapsed)
{
    if (!scene) return true;
    scene->PreFrame();
    scene->Update(elapsed);
    return true;
}

void CGameProcBase::DrawBeneath()
{
    CProcess* base = nullptr;
    CProcess* script = nullptr;
    CProcess* over_base = nullptr;
    for (CProcess* p : process_stack()) {
        if (p == this || !p->visible || p->name == system_menu_name) continue;
        if (base) {
            over_base = p;
            break;
        }
        if (p->name == script_name) {
            if (!script) script = p;
            continue;
        }
        base = p;
    }
    const BYTE saved = visible;
    visible = 0;
    for (CProcess* p : {over_base, base ? base : script}) {
        if (!p) continue;
        p->AddRef();
        p->Draw();
        p->Release();
    }
    visible = saved;
}

bool CGameProcBase::Draw()
{
    if (!scene) return true;
    if (scene->OnTop()) DrawBeneath();
    scene->PreFrame();
    scene->Draw();
    return true;
}

LRESULT CGameProcBase::Message(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (!scene) return 1;
    scene->PreFrame();
    if (message == WM_ACTIVATE && LOWORD(wparam) != 0) scene->OnActivate();
    return scene->Message(window, message, wparam, lparam) ? 1 : 0;
}

void CGameProcBase::Idle()
{
    if (scene) scene->OnIdle();
}

} // namespace tarquen
