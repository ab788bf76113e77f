// Edge coverage for libFuzzer from GCC's -fsanitize-coverage=trace-pc.
//
// GCC calls __sanitizer_cov_trace_pc at the start of every basic block;
// libFuzzer no longer counts those calls itself. Here each call is turned
// into an edge (this block after the previous one, hashed as AFL does) and
// counted in an array that libFuzzer reads as inline 8-bit counters. The
// comparisons of -fsanitize-coverage=trace-cmp go to libFuzzer directly.
#include <cstddef>
#include <cstdint>

extern "C" void __sanitizer_cov_8bit_counters_init(uint8_t* begin, uint8_t* end)
    __attribute__((weak));

namespace {

constexpr size_t CounterCount = size_t{1} << 16;
uint8_t edgeCounters[CounterCount];
uintptr_t previousBlock;

__attribute__((constructor)) void registerEdgeCounters() {
    // Outside a fuzzer (a program of the fuzz build) nobody reads them.
    if (__sanitizer_cov_8bit_counters_init != nullptr)
        __sanitizer_cov_8bit_counters_init(edgeCounters, edgeCounters + CounterCount);
}

}  // namespace

extern "C" __attribute__((no_sanitize_address, no_sanitize_undefined)) void
__sanitizer_cov_trace_pc() {
    auto pc = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
    // Spread the return addresses (blocks lie a few bytes apart) over the array.
    uintptr_t block = (pc ^ (pc >> 15)) * 0x9E3779B97F4A7C15u >> 48;
    ++edgeCounters[(block ^ previousBlock) & (CounterCount - 1)];
    previousBlock = block >> 1;
}
