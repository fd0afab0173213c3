#include "app/process.h"

#include <algorithm>
#include <cstring>

CProcess::CProcess(const char* name_) : name(name_ ? name_ : "")
{
    process_stack().push_back(this);
}

CProcess::~CProcess()
{
    auto& stack = process_stack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
}

bool CProcess::Update(double)
{
    return true;
}

bool CProcess::Draw()
{
    return true;
}

LRESULT CProcess::Message(HWND, UINT, WPARAM, LPARAM)
{
    return 1;
}

void CProcess::Release()
{
    if (--ref_count <= 0) delete this;
}

std::vector<CProcess*>& process_stack()
{
    static std::vector<CProcess*> stack;
    return stack;
}

CProcess* top_process()
{
    auto& stack = process_stack();
    return stack.empty() ? nullptr : stack.back();
}

std::vector<CProcess*>::reverse_iterator find_process(const char* name)
{
    auto& stack = process_stack();
    return std::find_if(stack.rbegin(), stack.rend(), [name](CProcess* p) { return p->name == name; });
}

CProcess* find_process_ptr(const char* name)
{
    auto it = find_process(name);
    return it == process_stack().rend() ? nullptr : *it;
}

CProcess* bring_process_to_top(CProcess* process)
{
    auto& stack = process_stack();
    auto it = std::find(stack.begin(), stack.end(), process);
    if (it != stack.end()) std::rotate(it, it + 1, stack.end());
    return top_process();
}
