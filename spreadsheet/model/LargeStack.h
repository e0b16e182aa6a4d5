// Running a piece of work on a thread with a very large stack, for evaluation chains that nest deeper
// than the calling thread's stack allows. The caller waits for it.
#pragma once

#include <functional>

namespace vello::engine {

void runWithLargeStack(const std::function<void()>& work);

} // namespace vello::engine
