#pragma once
// Changes render, texture-stage and sampler states of a given device and puts back, in
// reverse order, every one whose old value could be read.
#include "platform/d3d9/d3d9.h"

#include <vector>

class state_saver_t {
public:
    explicit state_saver_t(IDirect3DDevice9* d) : device_(d) {}
    ~state_saver_t()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->kind == kind_t::render)
                device_->SetRenderState(it->state, it->value);
            else if (it->kind == kind_t::stage)
                device_->SetTextureStageState(it->index, it->state, it->value);
            else
                device_->SetSamplerState(it->index, it->state, it->value);
        }
    }
    state_saver_t(const state_saver_t&) = delete;
    state_saver_t& operator=(const state_saver_t&) = delete;

    void render(DWORD state, DWORD value)
    {
        DWORD old = 0;
        if (SUCCEEDED(device_->GetRenderState(state, &old))) saved_.push_back({kind_t::render, 0, state, old});
        device_->SetRenderState(state, value);
    }
    void stage(DWORD stage, DWORD state, DWORD value)
    {
        DWORD old = 0;
        if (SUCCEEDED(device_->GetTextureStageState(stage, state, &old)))
            saved_.push_back({kind_t::stage, stage, state, old});
        device_->SetTextureStageState(stage, state, value);
    }
    void sampler(DWORD sampler, DWORD state, DWORD value)
    {
        DWORD old = 0;
        if (SUCCEEDED(device_->GetSamplerState(sampler, state, &old)))
            saved_.push_back({kind_t::sampler, sampler, state, old});
        device_->SetSamplerState(sampler, state, value);
    }

private:
    enum class kind_t { render, stage, sampler };
    struct entry_t {
        kind_t kind;
        DWORD index, state, value;
    };
    IDirect3DDevice9* device_;
    std::vector<entry_t> saved_;
};
