// How many threads the engine's parallel work may use: the machine's cores, or the number in the
// environment variable VELLO_THREADS (1 makes every parallel step run on the calling thread, which the
// tests that compare results use). The results never depend on the number.
#pragma once

namespace vello::files {

int workerThreadCount();

} // namespace vello::files
