// Proving a pack's layouts side by side on a desktop: worker processes, one to a processor,
// each taking the next layout when it has proven one.
#pragma once

#include <cstdint>
#include <vector>

#include "checker/pack_rules.h"
#include "world/pack.h"

// Every layout of the pack checked and proven as checkPackLayout does, by as many worker
// processes as the machine has processors, each taking the next layout when it is done with
// one; the breaches come back in the layouts' order. progress, when given, is told how many layouts
// are proven each time another is.
std::vector<PackBreach> provePackLayouts(const Pack& pack, void (*progress)(int32_t layout, int32_t count));
