#pragma once

#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

// Runs fn(i) for i in [0, n) on up to `threads` threads. Threads that cannot be started are simply
// not used; with none at all the work runs on the calling thread.
template <typename Fn>
void ParallelFor(std::size_t n, int threads, Fn fn)
{
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= n)
                return;
            fn(i);
        }
    };
    std::vector<std::thread> pool;
    const std::size_t wanted = n < 2 ? 0 : std::size_t(threads > 1 ? threads - 1 : 0);
    for (std::size_t t = 0; t < wanted && t + 1 < n; ++t) {
        try {
            pool.emplace_back(worker);
        } catch (const std::system_error &) {
            break;
        }
    }
    worker();
    for (std::thread &t : pool)
        t.join();
}
