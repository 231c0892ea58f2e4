// How long the level checker's playability proof takes for each built-in layout, with the counts
// that eggrun-levels --stats prints. Run: build/release/eggrun-bench --benchmark_filter=prove
#include <benchmark/benchmark.h>

#include "checker/layout.h"
#include "checker/play_proof.h"

namespace {

// The proof of one built-in layout, as eggrun-levels --stats runs it; what it found goes beside
// the time, so that a faster proof shows it did the same work.
void provePlayableLayout(benchmark::State& state) {
    int32_t layout = static_cast<int32_t>(state.range(0));
    PlayProof proof;
    for (auto _ : state) {
        provePlayable(layout, builtInLayout(layout), 1, proof);
        benchmark::DoNotOptimize(proof.states);
    }
    state.counters["states"] = static_cast<double>(proof.states);
    state.counters["statePhases"] = static_cast<double>(proof.statePhases);
    state.counters["edges"] = static_cast<double>(proof.edges);
    state.counters["steps"] = static_cast<double>(proof.steps);
    state.counters["failures"] = static_cast<double>(proof.failures.size());
}

}  // namespace

BENCHMARK(provePlayableLayout)->DenseRange(0, LAYOUT_COUNT - 1)->Unit(benchmark::kMillisecond);
