// A joinable POSIX thread with a 4 GiB stack: the memory is only reserved, pages are used as the
// evaluation actually nests.
#include "spreadsheet/model/LargeStack.h"

#include "core/HostError.h"

#include <pthread.h>

namespace vello::engine {

namespace {
void* trampoline(void* arg) {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
}
} // namespace

void runWithLargeStack(const std::function<void()>& work) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, size_t{4} << 30);
    pthread_t thread;
    int rc = pthread_create(&thread, &attr, trampoline, const_cast<std::function<void()>*>(&work));
    pthread_attr_destroy(&attr);
    if (rc != 0) throw HostError("The calculation needs more memory than the system can give it.");
    pthread_join(thread, nullptr);
}

} // namespace vello::engine
