// Reading zip packages with libzip, bounded while inflating.
#include "spreadsheet/files/ZipArchive.h"

#include "spreadsheet/files/FileMessages.h"
#include "spreadsheet/files/ResourceLimits.h"
#include "spreadsheet/files/WorkerThreads.h"
#include "spreadsheet/files/XmlStream.h"

#include <zip.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vello::files {

namespace {

constexpr std::uint64_t kPipelinedFromBytes = 4 << 20;

// Inflates one part on a thread of its own, a few pieces ahead of the reader. Only that thread
// touches the part's file until the pipeline is gone; it stops when the reader stops early.
class InflatePipeline {
public:
    struct Piece {
        std::vector<char> bytes;
        std::size_t size = 0;
    };

    explicit InflatePipeline(zip_file_t* file) : m_file(file), m_thread([this] { run(); }) {}
    ~InflatePipeline() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    InflatePipeline(const InflatePipeline&) = delete;
    InflatePipeline& operator=(const InflatePipeline&) = delete;

    // The next piece, valid until the next call; null at the end of the part or after a failure.
    const Piece* next() {
        std::unique_lock lock(m_mutex);
        if (m_current) {
            m_free.push_back(std::move(*m_current));
            m_current.reset();
            m_changed.notify_all();
        }
        m_changed.wait(lock, [this] { return !m_ready.empty() || m_ended; });
        if (m_ready.empty()) return nullptr;
        m_current = std::move(m_ready.front());
        m_ready.pop_front();
        m_changed.notify_all();
        return &*m_current;
    }
    bool failed() const { return m_failed; }

private:
    static constexpr std::size_t kPieces = 4;
    static constexpr std::size_t kPieceBytes = 256 * 1024;

    void run() {
        for (;;) {
            Piece piece;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_stop || m_ready.size() + (m_current ? 1 : 0) < kPieces; });
                if (m_stop) break;
                if (!m_free.empty()) {
                    piece = std::move(m_free.back());
                    m_free.pop_back();
                }
            }
            piece.bytes.resize(kPieceBytes);
            const zip_int64_t n = zip_fread(m_file, piece.bytes.data(), piece.bytes.size());
            std::lock_guard lock(m_mutex);
            if (n <= 0) {
                m_failed = n < 0;
                break;
            }
            piece.size = static_cast<std::size_t>(n);
            m_ready.push_back(std::move(piece));
            m_changed.notify_all();
        }
        std::lock_guard lock(m_mutex);
        m_ended = true;
        m_changed.notify_all();
    }

    zip_file_t* m_file;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Piece> m_ready;
    std::vector<Piece> m_free;
    std::optional<Piece> m_current;
    bool m_stop = false;
    bool m_ended = false;
    bool m_failed = false;
    std::thread m_thread;
};

std::string zipOpenProblem(int code) {
    switch (code) {
    case ZIP_ER_NOENT: return "the file does not exist";
    case ZIP_ER_OPEN: return std::string("it cannot be read (") + std::strerror(errno) + ")";
    case ZIP_ER_READ: return "it cannot be read";
    case ZIP_ER_MEMORY: return "there is not enough memory";
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_SEEK: return "it is damaged or incomplete (not a readable zip package)";
    default: {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        return "it is damaged or incomplete (" + text + ")";
    }
    }
}

struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

} // namespace

bool looksLikeZip(const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return false;
    unsigned char head[4] = {};
    return std::fread(head, 1, 4, f.get()) == 4 && head[0] == 'P' && head[1] == 'K' &&
           ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6));
}

ZipArchive::ZipArchive(const std::string& path) : m_path(path) {
    int code = 0;
    errno = 0;
    m_zip = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!m_zip) throw openError(path, zipOpenProblem(code));
    zip_int64_t entries = zip_get_num_entries(m_zip, 0);
    if (entries < 0 || entries > kMaxZipMembers) {
        zip_discard(m_zip);
        m_zip = nullptr;
        throw openError(path, "it holds more parts than any workbook does");
    }
}

ZipArchive::~ZipArchive() {
    if (m_zip) zip_discard(m_zip);
}

namespace {
// A member name compared as packages compare them: letter case ignored, "\\" read as "/".
std::string foldedMemberName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        if (c == '\\') c = '/';
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}
} // namespace

std::optional<std::string> ZipArchive::findMember(std::string_view name) const {
    std::string wanted(name);
    while (!wanted.empty() && wanted.front() == '/') wanted.erase(0, 1);
    zip_int64_t index = zip_name_locate(m_zip, wanted.c_str(), 0);
    if (index < 0) {
        // libzip looks names up without regard to case by walking every member, which a workbook of
        // thousands of sheets asks for thousands of times (most relationship parts do not exist), so
        // the folded names are indexed once.
        if (!m_foldedNamesBuilt) {
            zip_int64_t count = zip_get_num_entries(m_zip, 0);
            for (zip_int64_t i = 0; i < count; ++i)
                if (const char* stored = zip_get_name(m_zip, static_cast<zip_uint64_t>(i), 0))
                    m_foldedNames.emplace(foldedMemberName(stored), i);
            m_foldedNamesBuilt = true;
        }
        auto it = m_foldedNames.find(foldedMemberName(wanted));
        if (it != m_foldedNames.end()) index = it->second;
    }
    if (index < 0) return std::nullopt;
    const char* stored = zip_get_name(m_zip, static_cast<zip_uint64_t>(index), 0);
    return stored ? std::optional<std::string>(stored) : std::nullopt;
}

void ZipArchive::read(const std::string& member, const std::function<void(const char*, std::size_t)>& sink) {
    zip_int64_t index = zip_name_locate(m_zip, member.c_str(), 0);
    if (index < 0) throw openError(m_path, "its part \"" + member + "\" is missing");
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) != 0)
        throw openError(m_path, "its part \"" + member + "\" cannot be read");
    auto tooLarge = [&] {
        return openError(m_path, "its part \"" + member +
                                     "\" inflates to more data than any workbook holds (it may be a zip bomb)");
    };
    std::uint64_t declared = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    std::uint64_t compressed = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
    if (declared > kMaxMemberInflatedBytes) throw tooLarge();
    if (declared > kRatioCheckFromBytes && declared / (compressed ? compressed : 1) > kMaxCompressionRatio)
        throw tooLarge();

    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0));
    if (!file)
        throw openError(m_path, "its part \"" + member + "\" cannot be read (" + zip_strerror(m_zip) + ")");
    std::uint64_t produced = 0;
    auto take = [&](const char* data, std::size_t n) {
        produced += n;
        m_inflatedTotal += n;
        // The header may lie; what counts is what actually comes out.
        if (produced > kMaxMemberInflatedBytes || m_inflatedTotal > kMaxPackageInflatedBytes) throw tooLarge();
        if (produced > declared) throw openError(m_path, "its part \"" + member + "\" is damaged (longer than declared)");
        if (produced > kRatioCheckFromBytes && produced / (compressed ? compressed : 1) > kMaxCompressionRatio)
            throw tooLarge();
        sink(data, n);
        if (onInflated) onInflated(n);
    };
    auto damaged = [&](zip_file_t* f) {
        return openError(m_path, "its part \"" + member + "\" is damaged (" +
                                     zip_error_strerror(zip_file_get_error(f)) + ")");
    };
    // A large part is inflated on a thread of its own while this one scans what came out before.
    if (declared >= kPipelinedFromBytes && workerThreadCount() > 1) {
        InflatePipeline pipeline(file.get());
        while (const InflatePipeline::Piece* piece = pipeline.next()) take(piece->bytes.data(), piece->size);
        if (pipeline.failed()) throw damaged(file.get());
        return;
    }
    std::vector<char> buffer(256 * 1024);
    while (true) {
        zip_int64_t n = zip_fread(file.get(), buffer.data(), buffer.size());
        if (n < 0) throw damaged(file.get());
        if (n == 0) break;
        take(buffer.data(), static_cast<std::size_t>(n));
    }
}

std::uint64_t ZipArchive::declaredInflatedSize() const {
    std::uint64_t total = 0;
    zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) total += st.size;
    }
    return total;
}

std::string ZipArchive::readText(const std::string& member) {
    std::string text;
    read(member, [&](const char* data, std::size_t size) {
        if (text.size() + size > kMaxTextNodeBytes * 64)
            throw openError(m_path, "its part \"" + member + "\" is far larger than such a part can be");
        text.append(data, size);
    });
    return text;
}

void ZipArchive::readXml(const std::string& member, XmlHandler& handler) {
    XmlStream stream(handler);
    try {
        read(member, [&](const char* data, std::size_t size) { stream.feed(data, size, false); });
        stream.feed("", 0, true);
    } catch (const XmlError& e) {
        throw openError(m_path, "its part \"" + member + "\" is unreadable: " + e.what());
    }
}

} // namespace vello::files
