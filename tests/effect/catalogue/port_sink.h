#pragma once
// The sink with the frame core's effect port on the table's own, so that held effects can go
// through a puppet's effect holder.
#include "catalogue_sink.h"

class catalogue_port_sink : public catalogue_sink {
protected:
    void SetUp() override
    {
        catalogue_sink::SetUp();
        InstallEffectPort();
    }
    void TearDown() override
    {
        catalogue_sink::TearDown();
        halvex::core::reset_effect_port();
    }
};
