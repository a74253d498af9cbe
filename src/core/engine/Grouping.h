#pragma once

#include "engine/SearchContext.h"

#include <cstddef>

// Orders and predicates over file entries. Sizes and times are compared by value, never subtracted.
int CompareBySize(const dataTp &a, const dataTp &b);
int CompareByIndex(const dataTp &a, const dataTp &b);
int CompareBySizeCrcIndex(const dataTp &a, const dataTp &b);
int CompareByCriteria(const TSearchCriteria &c, const dataTp &a, const dataTp &b);
bool SameByCriteria(const TSearchCriteria &c, const dataTp &a, const dataTp &b);

// The reflected CRC-32 step over a buffer: state in, state out (start at 0xFFFFFFFF and XOR the
// end state with 0xFFFFFFFF for the usual CRC-32).
quint32 Crc32Update(const void *buffer, std::size_t length, quint32 state);

// Phase routines, each run on a phase thread of its own by the executor.
void phaseCompareAttributes(TSearchContext &ctx); // "(1/1) Comparing"
void phaseSortBySize(TSearchContext &ctx);        // "(1/4) Sorting"
void phaseCollectCrc(TSearchContext &ctx);        // "(2/4) Collecting Data"
void phaseBuildCandidates(TSearchContext &ctx);   // "(3/4) Sorting"
