// Writes SPSS system files through ReadStat's writer, for tests and benchmarks that need files too
// big to commit: `numbers` numeric variables v1, v2, ... and `texts` text variables s1, s2, ... of
// `cases` cases, the value of case k (0-based) of variable i (1-based) given by the callers' rules.
#pragma once

#include <readstat.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace vello::test {

inline bool writeSav(const std::string& path, int numbers, int texts, long cases,
                     const std::function<double(long, int)>& number,
                     const std::function<std::string(long, int)>& text = {}, bool compressed = true) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    readstat_writer_t* writer = readstat_writer_init();
    readstat_set_data_writer(writer, [](const void* data, size_t length, void* context) -> ssize_t {
        return static_cast<ssize_t>(std::fwrite(data, 1, length, static_cast<FILE*>(context)));
    });
    if (compressed) readstat_writer_set_compression(writer, READSTAT_COMPRESS_ROWS);
    std::vector<readstat_variable_t*> variables;
    for (int i = 1; i <= numbers; ++i) {
        auto* v = readstat_add_variable(writer, ("v" + std::to_string(i)).c_str(), READSTAT_TYPE_DOUBLE, 0);
        readstat_variable_set_format(v, "F8.2");
        variables.push_back(v);
    }
    for (int i = 1; i <= texts; ++i)
        variables.push_back(readstat_add_variable(writer, ("s" + std::to_string(i)).c_str(), READSTAT_TYPE_STRING, 16));
    bool ok = readstat_begin_writing_sav(writer, file, cases) == READSTAT_OK;
    for (long k = 0; ok && k < cases; ++k) {
        ok = readstat_begin_row(writer) == READSTAT_OK;
        for (int i = 0; ok && i < numbers; ++i)
            ok = readstat_insert_double_value(writer, variables[static_cast<std::size_t>(i)], number(k, i + 1)) ==
                 READSTAT_OK;
        for (int i = 0; ok && i < texts; ++i)
            ok = readstat_insert_string_value(writer, variables[static_cast<std::size_t>(numbers + i)],
                                              text(k, i + 1).c_str()) == READSTAT_OK;
        ok = ok && readstat_end_row(writer) == READSTAT_OK;
    }
    ok = ok && readstat_end_writing(writer) == READSTAT_OK;
    readstat_writer_free(writer);
    std::fclose(file);
    return ok;
}

} // namespace vello::test
