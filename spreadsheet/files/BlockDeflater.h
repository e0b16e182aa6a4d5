// Raw deflate of a stream cut into fixed blocks that worker threads compress at the same time, as the
// parallel gzip tools do: each block is deflated on its own with the previous block's last 32 KiB as
// its dictionary and ends byte-aligned, and the blocks are joined in order behind one final empty
// block. Where the cuts fall depends only on the bytes, so the output is the same whatever the number
// of threads; with one thread every block is compressed on the calling thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <string>

namespace vello::files {

class WorkerPool;

class BlockDeflater {
public:
    // Receives the compressed bytes in order, on the thread that calls write() and finish().
    using Sink = std::function<void(const char* data, size_t size)>;

    BlockDeflater(int level, int threads, Sink sink);
    ~BlockDeflater();
    BlockDeflater(const BlockDeflater&) = delete;
    BlockDeflater& operator=(const BlockDeflater&) = delete;

    void write(const char* data, size_t size);
    // Compresses what is left and ends the stream. Rethrows what a worker threw.
    void finish();

    uint32_t crc() const { return m_crc; }
    uint64_t inputSize() const { return m_inputSize; }
    uint64_t outputSize() const { return m_outputSize; }

    static constexpr size_t blockSize = 256 * 1024;

private:
    struct Block;
    void submit();
    void emitOldest();
    void emit(Block& block);

    int m_level;
    Sink m_sink;
    std::unique_ptr<WorkerPool> m_pool;
    size_t m_mostInFlight = 0;
    std::string m_filling;
    std::string m_dictionary;
    std::deque<std::pair<std::shared_ptr<Block>, std::future<void>>> m_inFlight;
    uint32_t m_crc = 0;
    uint64_t m_inputSize = 0;
    uint64_t m_outputSize = 0;
};

// Deflates `size` bytes as one raw deflate stream on the calling thread, for parts that are whole in
// memory and mostly small; sets `crc` to their CRC-32.
std::string deflateWhole(const char* data, size_t size, int level, uint32_t& crc);

} // namespace vello::files
