#pragma once

#include "engine/SearchObserver.h"
#include "engine/SearchTypes.h"

// Everything one search run reads and writes, owned by whoever runs the search (the main window or
// the command line). The criteria and options are not changed while the run lasts.
struct TSearchContext
{
    TSearchContext(const TSearchCriteria &c, TInfo &i, TSearchLists &l, TSearchObserver &o)
        : criteria(c), info(i), lists(l), observer(o)
    {
    }

    const TSearchCriteria &criteria;
    TInfo &info;
    TSearchLists &lists;
    TSearchObserver &observer;
    TEngineOptions options;
    std::vector<TNodeDataSearch> entries;    // one per folder to search
    std::vector<TNodeDataSearch> exclusions; // system folders left out
    // Readers that overlap file reads; reads in flight matter more than cores.
    int readerThreads = 4;
};
