#include "base/log.h"
#include "hvlib/hvdl/document.h"
#include "hvlib/hvdl/read.h"

#include <cstddef>
#include <cstdint>

namespace {
// Reads every node every way a caller might.
void visit(const hvdl_node_t& node, int depth)
{
    (void)hvdl_node_to_int(node);
    (void)hvdl_node_to_uint_or(node, 0);
    (void)hvdl_read_i64(node);
    (void)hvdl_read_u32(node);
    (void)hvdl_read_real(node, 0);
    (void)hvdl_node_to_float_or(node, 0);
    (void)hvdl_node_to_bool(node);
    (void)hvdl_node_to_string(node);
    (void)hvdl_read_binary(node);
    if (depth > 300) return;
    for (std::size_t i = 0; i < node.size(); ++i) {
        (void)node.key(i);
        visit(node[i], depth + 1);
    }
    (void)node[node.size()]; // one past the end reads as nothing
    (void)node["key"];
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    log_enabled = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const hvdl_result_t r = hvdl_deserialize(data, data + size);
    if (r.end < data || r.end > data + size) __builtin_trap();
    visit(r.root, 0);
    (void)hvdl_to_value(r);
    return 0;
}
