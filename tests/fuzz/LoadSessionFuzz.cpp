/*
 * Fuzz entry point that traps whenever the session loader breaks its promise.
 */
#include "LoadSessionFuzzOne.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (!LoadSessionFuzzOne(data, size))
        __builtin_trap();
    return 0;
}
