#pragma once
// Processes: named layers of the program (title, scenario, camp, dungeon…) on one global
// stack; the frame driver updates and draws the top one.
#include "platform/win32/types.h"

#include <string>
#include <vector>

class CProcess {
public:
    // Stores the name, a reference count of 1, both flags set, and goes on top of the stack.
    explicit CProcess(const char* name);
    virtual ~CProcess();
    CProcess(const CProcess&) = delete;
    CProcess& operator=(const CProcess&) = delete;

    virtual bool Update(double elapsed);
    virtual bool Draw();
    // 0 when the message was consumed.
    virtual LRESULT Message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    virtual void Idle() {}

    void AddRef() { ++ref_count; }
    // Deletes the process when the count reaches 0.
    void Release();

    std::string name;
    int ref_count = 1;
    BYTE active = 1;
    BYTE visible = 1;
    // The dungeon's body: 1 active, 0 inactive, -1 suspended.
    int activity_state = 1;
    bool suspended = false;
};

// Index 0 is the bottom, the last element the top.
std::vector<CProcess*>& process_stack();
CProcess* top_process();
// The topmost process of that name (byte compare), or rend() when none.
std::vector<CProcess*>::reverse_iterator find_process(const char* name);
CProcess* find_process_ptr(const char* name);
// Moves the process to the top, keeping the order of the others; answers the new top.
CProcess* bring_process_to_top(CProcess* process);
