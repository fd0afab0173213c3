#pragma once
// Objects of the menu2 layer told every frame how much time has passed, whether or not input
// reaches them. Each registers itself in the one advancable list when made and leaves it when
// its base part goes.
#include "menu/layer/container.h"

namespace menu2 {

class CAdvancable {
public:
    virtual void Advance(double seconds) = 0;
    // Leaves the list.
    virtual ~CAdvancable();

protected:
    // Joins the list (at the front).
    CAdvancable();
};

class CAdvancables : public CBaseContainer<CAdvancable*, no_operate_t> {
public:
    CAdvancables() = default;
    ~CAdvancables() override;
    // Advances every listed object once; objects made during the pass are advanced in it too.
    void AdvanceAll(double seconds);
};

// The process-wide list; null once it has been destroyed at exit.
CAdvancables* LiveAdvancables();
bool LiveAdvancablesEmpty();
void AdvanceAll(double seconds);

} // namespace menu2
