#pragma once
// Shared helpers of the bone-sprite tests: the log captured into a file, and a program folder
// that is the sample data folder (so "articulated\..." names the sample project).
#include "base/log.h"
#include "base/path.h"
#include "golden/back_buffer.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bone_test {

struct log_capture {
    std::string path;
    bool was;
    explicit log_capture(const std::string& dir) : path(dir + "/bone.log"), was(log_enabled)
    {
        set_log_file_path(platform::wide_from_utf8(path));
        log_enabled = true;
    }
    ~log_capture()
    {
        set_log_file_path(L"");
        log_enabled = was;
    }
    std::string text() const { return testing_env::read_file_bytes(path); }
};

class SampleDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        halvex::paths::set_program_folder(platform::wide_from_utf8(testing_env::source_dir() + "/data"));
    }
    void TearDown() override { halvex::paths::set_program_folder(L""); }
};

// Every render state, sampler-0 state, stage 0–2 state and the FVF of the device.
inline std::vector<DWORD> device_state(IDirect3DDevice9* device)
{
    std::vector<DWORD> all;
    DWORD v = 0;
    for (DWORD s = 0; s < 210; ++s)
        all.push_back(SUCCEEDED(device->GetRenderState(D3DRENDERSTATETYPE(s), &v)) ? v : 0xDEADBEEF);
    for (DWORD s = 0; s < 14; ++s)
        all.push_back(SUCCEEDED(device->GetSamplerState(0, D3DSAMPLERSTATETYPE(s), &v)) ? v : 0xDEADBEEF);
    for (DWORD stage = 0; stage < 3; ++stage)
        for (DWORD s = 0; s < 33; ++s)
            all.push_back(SUCCEEDED(device->GetTextureStageState(stage, D3DTEXTURESTAGESTATETYPE(s), &v)) ? v
                                                                                                          : 0xDEADBEEF);
    device->GetFVF(&v);
    all.push_back(v);
    return all;
}

} // namespace bone_test
