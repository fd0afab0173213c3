#pragma once
// A test scene run as a process of the process stack. The process forwards its frames to the
// scene; while the scene is on top, the processes beneath it are drawn first.
#include "app/process.h"

#include <memory>
#include <string>

namespace tarquen {

class CGameMain {
public:
    explicit CGameMain(const char* name_) : name(name_ ? name_ : "") {}
    virtual ~CGameMain() = default;
    CGameMain(const CGameMain&) = delete;
    CGameMain& operator=(const CGameMain&) = delete;

    virtual void Begin() {}
    virtual void Update(double dt) = 0;
    virtual void Draw() = 0;
    // False when the message was consumed.
    virtual bool Message(HWND, UINT, WPARAM, LPARAM) { return true; }
    virtual void PreFrame() {}
    virtual void OnActivate() {}
    virtual void OnIdle() {}

    // True when the top process carries the scene's name.
    bool OnTop() const;

    std::string name;
};

// The process of a scene. It clears the slot it is remembered in when it goes.
class CGameProcBase : public CProcess {
public:
    // Goes on the process stack with the scene's name, then gives the top back to a "Script"
    // process beneath it, so that the scene waits under the script until it is begun.
    CGameProcBase(std::shared_ptr<CGameMain> scene, CGameProcBase** slot);
    ~CGameProcBase() override;

    bool Update(double elapsed) override;
    bool Draw() override;
    LRESULT Message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    void Idle() override;

    std::shared_ptr<CGameMain> scene;

private:
    // The processes beneath, drawn before the scene while it is on top.
    void DrawBeneath();
    CGameProcBase** slot_;
};

template <class Scene> class CGameProc : public CGameProcBase {
public:
    explicit CGameProc(CGameProcBase** slot) : CGameProcBase(std::make_shared<Scene>(), slot) {}
    Scene* GetScene() const { return static_cast<Scene*>(scene.get()); }
};

} // namespace tarquen
