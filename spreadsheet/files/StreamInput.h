// Input that can be read only once: a pipe, a FIFO, a socket or a terminal (/dev/stdin among them).
// The readers look at a file several times (is it a zip, what is its encoding, then the whole of
// it), which a stream would answer once and then block or lose; so such input is first copied whole,
// under the same file name, into a private temporary folder, and read from there.
#pragma once

#include <memory>
#include <string>

namespace vello::files {

class StreamInputCopy {
public:
    // A copy of `path` when it is a stream; null when it is a regular file (or anything else the
    // readers open in place). A device that is no terminal, or a stream past the text-file bound,
    // is refused with a FileError naming `path`.
    static std::unique_ptr<StreamInputCopy> of(const std::string& path);
    ~StreamInputCopy();
    StreamInputCopy(const StreamInputCopy&) = delete;
    StreamInputCopy& operator=(const StreamInputCopy&) = delete;

    const std::string& path() const { return m_path; }
    // `message` with the copy's path put back to the original one.
    std::string original(std::string message) const;

private:
    StreamInputCopy(std::string folder, std::string path, std::string source)
        : m_folder(std::move(folder)), m_path(std::move(path)), m_source(std::move(source)) {}
    std::string m_folder, m_path, m_source;
};

} // namespace vello::files
