// Block-parallel raw deflate with zlib.
#include "spreadsheet/files/BlockDeflater.h"

#include "spreadsheet/files/WorkerPool.h"

#include <zlib.h>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace vello::files {

namespace {

constexpr size_t dictionarySize = 32 * 1024;
// A final, empty block of fixed codes: ends a stream whose blocks all ended byte-aligned.
constexpr char finalEmptyBlock[] = {0x03, 0x00};

// One deflate state per thread and level, reset for every block rather than made anew.
class ThreadDeflater {
public:
    ~ThreadDeflater() {
        if (m_ready) deflateEnd(&m_stream);
    }
    z_stream& reset(int level) {
        if (m_ready && m_level != level) {
            deflateEnd(&m_stream);
            m_ready = false;
        }
        if (!m_ready) {
            m_stream = z_stream{};
            if (deflateInit2(&m_stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
                throw std::bad_alloc();
            m_ready = true;
            m_level = level;
        } else {
            deflateReset(&m_stream);
        }
        return m_stream;
    }

private:
    z_stream m_stream{};
    int m_level = 0;
    bool m_ready = false;
};

void deflateBlock(int level, const std::string& dictionary, const std::string& input, std::string& output) {
    thread_local ThreadDeflater deflater;
    z_stream& z = deflater.reset(level);
    if (!dictionary.empty())
        deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dictionary.data()),
                             static_cast<uInt>(dictionary.size()));
    output.resize(deflateBound(&z, static_cast<uLong>(input.size())) + 64);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    z.avail_in = static_cast<uInt>(input.size());
    size_t produced = 0;
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(output.data() + produced);
        z.avail_out = static_cast<uInt>(output.size() - produced);
        int result = deflate(&z, Z_SYNC_FLUSH);
        produced = output.size() - z.avail_out;
        if (result != Z_OK && result != Z_BUF_ERROR) throw std::runtime_error("deflate failed");
        if (z.avail_in == 0 && z.avail_out != 0) break;
        output.resize(output.size() * 2);
    }
    output.resize(produced);
    output.shrink_to_fit();
}

} // namespace

struct BlockDeflater::Block {
    std::string input;
    std::string dictionary;
    std::string output;
    size_t inputSize = 0;
    uint32_t crc = 0;
};

BlockDeflater::BlockDeflater(int level, int threads, Sink sink) : m_level(level), m_sink(std::move(sink)) {
    // The calling thread produces the bytes; the others compress. A few keep up with the fastest
    // producer (deflate level 1 runs at about the speed sheet XML is written), and each more would
    // only hold more blocks in memory.
    threads = std::min(threads, 6);
    if (threads > 1) {
        m_pool = std::make_unique<WorkerPool>(threads - 1);
        m_mostInFlight = static_cast<size_t>(threads + 2);
    }
    m_filling.reserve(blockSize);
}

BlockDeflater::~BlockDeflater() {
    // Blocks still being compressed refer to this object's blocks; wait for them.
    for (auto& entry : m_inFlight)
        if (entry.second.valid()) entry.second.wait();
}

void BlockDeflater::write(const char* data, size_t size) {
    while (size > 0) {
        size_t room = blockSize - m_filling.size();
        size_t n = std::min(room, size);
        m_filling.append(data, n);
        data += n;
        size -= n;
        if (m_filling.size() == blockSize) submit();
    }
}

void BlockDeflater::finish() {
    if (!m_filling.empty()) submit();
    while (!m_inFlight.empty()) emitOldest();
    m_sink(finalEmptyBlock, sizeof finalEmptyBlock);
    m_outputSize += sizeof finalEmptyBlock;
}

void BlockDeflater::submit() {
    auto block = std::make_shared<Block>();
    block->input.swap(m_filling);
    block->inputSize = block->input.size();
    block->dictionary = m_dictionary;
    size_t keep = std::min(dictionarySize, block->input.size());
    m_dictionary.assign(block->input, block->input.size() - keep, keep);
    m_filling.reserve(blockSize);
    auto work = [level = m_level, block] {
        block->crc = static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(block->input.data()),
                                                 static_cast<uInt>(block->input.size())));
        deflateBlock(level, block->dictionary, block->input, block->output);
        std::string().swap(block->input);
        std::string().swap(block->dictionary);
    };
    if (!m_pool) {
        work();
        emit(*block);
        return;
    }
    m_inFlight.emplace_back(block, m_pool->submit(std::move(work)));
    while (m_inFlight.size() > m_mostInFlight) emitOldest();
}

void BlockDeflater::emitOldest() {
    auto [block, done] = std::move(m_inFlight.front());
    m_inFlight.pop_front();
    done.get();
    emit(*block);
}

void BlockDeflater::emit(Block& block) {
    m_crc = static_cast<uint32_t>(crc32_combine(m_crc, block.crc, static_cast<z_off_t>(block.inputSize)));
    m_inputSize += block.inputSize;
    m_outputSize += block.output.size();
    m_sink(block.output.data(), block.output.size());
    std::string().swap(block.output);
}

std::string deflateWhole(const char* data, size_t size, int level, uint32_t& crc) {
    crc = 0;
    uLong running = crc32(0L, Z_NULL, 0);
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
    std::string out(deflateBound(&z, static_cast<uLong>(size)) + 16, '\0');
    size_t produced = 0;
    const auto* next = reinterpret_cast<const Bytef*>(data);
    size_t left = size;
    int result = Z_OK;
    // zlib counts in 32 bits: a large part goes in slices.
    while (result != Z_STREAM_END) {
        constexpr size_t slice = size_t{1} << 30;
        if (z.avail_in == 0 && left > 0) {
            const size_t n = std::min(left, slice);
            running = crc32(running, next, static_cast<uInt>(n));
            z.next_in = const_cast<Bytef*>(next);
            z.avail_in = static_cast<uInt>(n);
            next += n;
            left -= n;
        }
        if (produced == out.size()) out.resize(out.size() * 2);
        const size_t room = std::min(out.size() - produced, slice);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        z.avail_out = static_cast<uInt>(room);
        result = deflate(&z, left == 0 ? Z_FINISH : Z_NO_FLUSH);
        produced += room - z.avail_out;
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
            deflateEnd(&z);
            throw std::runtime_error("deflate failed");
        }
    }
    deflateEnd(&z);
    out.resize(produced);
    crc = static_cast<uint32_t>(running);
    return out;
}

} // namespace vello::files
