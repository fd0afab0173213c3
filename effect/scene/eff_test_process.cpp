#include "effect/scene/eff_test_process.h"

namespace tarquen {
namespace {

CGameProcBase* current_test = nullptr;

CEffTest* current_scene()
{
    CEffTestProc* proc = CurrentEffTest();
    return proc && proc->scene ? proc->GetScene() : nullptr;
}

} // namespace

CEffTestProc* CurrentEffTest()
{
    return static_cast<CEffTestProc*>(current_test);
}

bool EffTestCreate(const char* stage, const char* character)
{
    EffTestRelease();
    auto* proc = new CEffTestProc(&current_test);
    current_test = proc;
    CEffTest* scene = proc->GetScene();
    const bool created = scene->Create(stage, character);
    return created && current_scene() != nullptr;
}

bool EffTestAddObject(const char* name, const float v[9])
{
    CEffTest* scene = current_scene();
    return scene && v && scene->AddObject(name, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
}

bool EffTestBegin()
{
    CEffTestProc* proc = CurrentEffTest();
    if (!proc || !proc->scene) return false;
    proc->scene->Begin();
    proc->active = 1;
    proc->visible = 1;
    bring_process_to_top(proc);
    return true;
}

void EffTestSetEnable(bool on)
{
    if (CEffTestProc* proc = CurrentEffTest()) proc->active = proc->visible = on ? 1 : 0;
}

void EffTestAdvanceAndDraw()
{
    CEffTestProc* proc = CurrentEffTest();
    if (!proc) return;
    proc->AddRef();
    proc->Update(0.0);
    proc->Draw();
    proc->Release();
}

bool EffTestGallery(const char* request)
{
    CEffTestProc* proc = CurrentEffTest();
    return proc && proc->scene && proc->GetScene()->StartGallery(request);
}

void EffTestRelease()
{
    CEffTestProc* proc = CurrentEffTest();
    current_test = nullptr;
    if (proc) proc->Release();
}

} // namespace tarquen
