// A zip package being written. Parts are added as finished text or as a source that produces its
// text in chunks only while the package is written, so a large sheet never sits in memory whole; a
// part's text is deflated by worker threads while its source produces the next chunks. Nothing
// reaches the disk before close(), and a ZipWriter destroyed without close(), or whose close()
// failed, leaves no file behind. The bytes written depend only on the parts: not on the number of
// threads, nor on the time (every part is dated 1980-01-01, as office suites date theirs).
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vello::files {

// Produces a part's text piece by piece; next() returns false when the part is complete.
class ChunkSource {
public:
    virtual ~ChunkSource() = default;
    virtual bool next(std::string& chunk) = 0;
};

// A failure of the package write; systemError is the errno behind it, or 0.
class ZipWriteError : public std::runtime_error {
public:
    ZipWriteError(const std::string& message, int systemError)
        : std::runtime_error(message), m_systemError(systemError) {}
    int systemError() const { return m_systemError; }

private:
    int m_systemError;
};

class ZipWriter {
public:
    explicit ZipWriter(const std::string& path);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    void addText(const std::string& name, std::string text);
    // A part written without compression (an OpenDocument package's mimetype, which comes first).
    void addStoredText(const std::string& name, std::string text);
    // A part whose bytes stay alive, unchanged, until close() returns; they are not copied.
    void addBorrowed(const std::string& name, const std::string& bytes);
    // The factory runs when the part's turn comes during close(), after every part added before it
    // was written; a part added later can thus describe what earlier parts collected.
    void addStreamed(const std::string& name, std::function<std::unique_ptr<ChunkSource>()> factory,
                     bool fastCompression);
    // Writes the package. Throws ZipWriteError, or rethrows what a chunk source threw.
    void close();

private:
    struct Part {
        std::string name;
        std::string text;
        const std::string* bytes = nullptr;
        std::function<std::unique_ptr<ChunkSource>()> factory;
        int level = 6;
    };
    void checkName(const std::string& name) const;

    std::string m_path;
    std::vector<Part> m_parts;
    bool m_closed = false;
};

} // namespace vello::files
