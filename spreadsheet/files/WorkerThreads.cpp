// The engine's thread count, read from the environment once per call so a test can change it.
#include "spreadsheet/files/WorkerThreads.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace vello::files {

int workerThreadCount() {
    constexpr int most = 64;
    if (const char* text = std::getenv("VELLO_THREADS"); text && *text) {
        int count = 0;
        const char* end = text + std::strlen(text);
        auto [rest, error] = std::from_chars(text, end, count);
        if (error == std::errc() && rest == end && count >= 1) return std::min(count, most);
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(std::min<unsigned>(cores, most));
}

} // namespace vello::files
