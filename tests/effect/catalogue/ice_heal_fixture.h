#pragma once
// The sink for the ice, storm, healing, aura and cut-in effects: their process-wide tables
// (the glaciation's dome, the enchantment colours) start afresh in every test, and the effect
// port is the table's, so that held effects can go through a puppet's effect holder.
#include "base/log.h"
#include "catalogue_sink.h"
#include "effect/catalogue/heal.h"
#include "effect/catalogue/ice.h"
#include "platform/win32/file.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

// The log written to a file of its own while it lives.
struct capture_log {
    std::string path = ::testing::TempDir() + "/ice_heal.log";
    bool was = log_enabled;
    capture_log()
    {
        std::remove(path.c_str());
        set_log_file_path(platform::wide_from_utf8(path));
        log_enabled = true;
    }
    ~capture_log()
    {
        set_log_file_path(L"");
        log_enabled = was;
    }
    // Lines holding the text.
    std::size_t count(const std::string& text) const
    {
        std::ifstream in(path, std::ios::binary);
        std::size_t n = 0;
        for (std::string line; std::getline(in, line);)
            n += line.find(text) != std::string::npos;
        return n;
    }
};

class ice_heal_sink : public catalogue_sink {
protected:
    void SetUp() override
    {
        catalogue_sink::SetUp();
        efEffect::ResetGlaciationDome();
        efEffect::ResetEnchantColours();
        InstallEffectPort();
    }
    void TearDown() override
    {
        catalogue_sink::TearDown();
        halvex::core::reset_effect_port();
        efEffect::ResetGlaciationDome();
        efEffect::ResetEnchantColours();
    }

    // How many of the played sounds have that name.
    static std::size_t plays_of(const std::string& name)
    {
        const auto p = played();
        return std::size_t(std::count(p.begin(), p.end(), name));
    }
    // The billboards of a record of that kind.
    static std::size_t count_kind(const sink_record_t& r, const std::string& kind)
    {
        return std::size_t(std::count_if(r.elements.begin(), r.elements.end(),
                                         [&](const sink_element_t& e) { return e.kind == kind; }));
    }
};
