// The worker threads behind the engine's parallel steps.
#include "spreadsheet/files/WorkerPool.h"

namespace vello::files {

// Runs submitted tasks on threads that share one queue. The mutex guards the queue and the
// stopping flag. Tasks themselves run with it released, so they can overlap.
WorkerPool::WorkerPool(int threads) {
    m_threads.reserve(static_cast<size_t>(threads));
    for (int i = 0; i < threads; ++i) m_threads.emplace_back([this] { run(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& thread : m_threads) thread.join();
}

std::future<void> WorkerPool::submit(std::function<void()> task) {
    std::packaged_task<void()> packaged(std::move(task));
    // Must be taken before the task is moved into the queue.
    std::future<void> done = packaged.get_future();
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(packaged));
    }
    m_wake.notify_one();
    return done;
}

void WorkerPool::run() {
    for (;;) {
        std::packaged_task<void()> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            // Stopping alone ends no thread; the queue must be empty too, so the destructor's join
            // waits for tasks already submitted.
            if (m_tasks.empty()) return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
    }
}

} // namespace vello::files
