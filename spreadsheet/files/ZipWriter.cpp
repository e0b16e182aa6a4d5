// Writing zip packages with libzip, with parts produced on demand.
#include "spreadsheet/files/ZipWriter.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <ctime>

namespace vello::files {

namespace {

struct StreamState {
    std::function<std::unique_ptr<ChunkSource>()> factory;
    std::unique_ptr<ChunkSource> source;
    std::string chunk;
    size_t offset = 0;
    bool done = false;
    std::exception_ptr* error = nullptr;
    zip_error_t zipError;
    std::time_t mtime = std::time(nullptr);
};

zip_int64_t streamCallback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* s = static_cast<StreamState*>(userdata);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        try {
            s->source = s->factory();
            s->chunk.clear();
            s->offset = 0;
            s->done = false;
            return 0;
        } catch (...) {
            if (!*s->error) *s->error = std::current_exception();
            zip_error_set(&s->zipError, ZIP_ER_INTERNAL, 0);
            return -1;
        }
    case ZIP_SOURCE_READ: {
        try {
            zip_uint64_t written = 0;
            auto* out = static_cast<char*>(data);
            while (written < length) {
                if (s->offset == s->chunk.size()) {
                    if (s->done) break;
                    s->chunk.clear();
                    s->offset = 0;
                    if (!s->source->next(s->chunk)) s->done = true;
                    continue;
                }
                size_t n = std::min<size_t>(s->chunk.size() - s->offset, static_cast<size_t>(length - written));
                std::memcpy(out + written, s->chunk.data() + s->offset, n);
                s->offset += n;
                written += n;
            }
            return static_cast<zip_int64_t>(written);
        } catch (...) {
            if (!*s->error) *s->error = std::current_exception();
            zip_error_set(&s->zipError, ZIP_ER_INTERNAL, 0);
            return -1;
        }
    }
    case ZIP_SOURCE_CLOSE:
        s->source.reset();
        std::string().swap(s->chunk);
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->mtime = s->mtime;
        st->valid |= ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&s->zipError, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&s->zipError);
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: zip_error_set(&s->zipError, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

ZipWriteError errorOf(zip_error_t* error) {
    return ZipWriteError(zip_error_strerror(error),
                         zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0);
}

} // namespace

ZipWriter::ZipWriter(const std::string& path) : m_path(path) {
    int code = 0;
    m_zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!m_zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        ZipWriteError e = errorOf(&error);
        zip_error_fini(&error);
        throw e;
    }
}

ZipWriter::~ZipWriter() {
    if (m_zip) zip_discard(m_zip);
}

void ZipWriter::addText(const std::string& name, std::string text) {
    m_texts.push_back(std::move(text));
    const std::string& t = m_texts.back();
    zip_source_t* src = zip_source_buffer(m_zip, t.data(), t.size(), 0);
    if (!src) throw errorOf(zip_get_error(m_zip));
    zip_int64_t index = zip_file_add(m_zip, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(src);
        throw errorOf(zip_get_error(m_zip));
    }
}

void ZipWriter::addStoredText(const std::string& name, std::string text) {
    m_texts.push_back(std::move(text));
    const std::string& t = m_texts.back();
    zip_source_t* src = zip_source_buffer(m_zip, t.data(), t.size(), 0);
    if (!src) throw errorOf(zip_get_error(m_zip));
    zip_int64_t index = zip_file_add(m_zip, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(src);
        throw errorOf(zip_get_error(m_zip));
    }
    zip_set_file_compression(m_zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
}

void ZipWriter::addBorrowed(const std::string& name, const std::string& bytes) {
    zip_source_t* src = zip_source_buffer(m_zip, bytes.data(), bytes.size(), 0);
    if (!src) throw errorOf(zip_get_error(m_zip));
    if (zip_file_add(m_zip, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
        zip_source_free(src);
        throw errorOf(zip_get_error(m_zip));
    }
}

void ZipWriter::addStreamed(const std::string& name, std::function<std::unique_ptr<ChunkSource>()> factory,
                            bool fastCompression) {
    auto* state = new StreamState;
    state->factory = std::move(factory);
    state->error = &m_sourceError;
    zip_error_init(&state->zipError);
    zip_source_t* src = zip_source_function(m_zip, streamCallback, state);
    if (!src) {
        zip_error_fini(&state->zipError);
        delete state;
        throw errorOf(zip_get_error(m_zip));
    }
    zip_int64_t index = zip_file_add(m_zip, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(src); // frees the state through ZIP_SOURCE_FREE
        throw errorOf(zip_get_error(m_zip));
    }
    // The fastest deflate level keeps saving a million-row sheet within seconds; the files stay small
    // because sheet XML repeats itself.
    zip_set_file_compression(m_zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, fastCompression ? 1 : 6);
}

void ZipWriter::close() {
    if (zip_close(m_zip) != 0) {
        if (m_sourceError) std::rethrow_exception(m_sourceError);
        throw errorOf(zip_get_error(m_zip));
    }
    m_zip = nullptr;
}

} // namespace vello::files
