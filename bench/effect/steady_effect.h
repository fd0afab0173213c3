#pragma once
// An effect that never ends, counting its updates and draws; made in a file of its own so that
// the compiler cannot guess its type at the call sites the benchmarks time.
class CEffect;

namespace bench {
CEffect* make_steady_effect(int layer);
}
