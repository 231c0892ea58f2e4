// The level checker as a whole: the table rules, then, at CHECK_PLAY, the playability proof.
#include "checker/layout_check.h"

#include "checker/layout_rules.h"
#include "checker/play_proof.h"

std::vector<std::string> checkLayout(int32_t layout, const LayoutTables& tables, int32_t depth) {
    Failures failures;
    checkLayoutTables(layout, tables, failures);
    // An unknown layout number has no summary to hold the proof's tables to either.
    if (layout < 0 || layout >= LAYOUT_COUNT || depth < CHECK_PLAY) return failures;
    PlayProof proof;
    provePlayable(layout, tables, 0, proof);
    failures.insert(failures.end(), proof.failures.begin(), proof.failures.end());
    return failures;
}

std::vector<std::string> checkAllLayouts(int32_t depth) {
    Failures failures;
    for (int32_t layout = 0; layout < LAYOUT_COUNT; ++layout) {
        Failures more = checkLayout(layout, builtInLayout(layout), depth);
        failures.insert(failures.end(), more.begin(), more.end());
    }
    return failures;
}
