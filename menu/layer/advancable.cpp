#include "menu/layer/advancable.h"

namespace menu2 {
namespace {
bool advancables_gone = false;
} // namespace

CAdvancables* LiveAdvancables()
{
    if (advancables_gone) return nullptr;
    static CAdvancables list;
    return &list;
}

bool LiveAdvancablesEmpty()
{
    CAdvancables* list = LiveAdvancables();
    return !list || list->Empty();
}

CAdvancables::~CAdvancables()
{
    menu2_guard_t guard(menu2_lock());
    advancables_gone = true;
    entries_.clear();
}

void CAdvancables::AdvanceAll(double seconds)
{
    Pass(false, [&](CAdvancable* a) {
        a->Advance(seconds);
        return true;
    });
}

void AdvanceAll(double seconds)
{
    if (CAdvancables* list = LiveAdvancables()) list->AdvanceAll(seconds);
}

CAdvancable::CAdvancable()
{
    if (CAdvancables* list = LiveAdvancables()) list->Insert(this);
}

CAdvancable::~CAdvancable()
{
    if (CAdvancables* list = LiveAdvancables()) list->Erase(this);
}

} // namespace menu2
