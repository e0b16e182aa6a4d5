// What every fuzz target shares: one engine application for the whole run, and a scratch file in
// memory-backed storage, since the readers under test take a path rather than bytes.
#pragma once

#include "core/Application.h"
#include "core/HostError.h"
#include "spreadsheet/host/EngineApplication.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

namespace vello::fuzz {

inline Application& application() {
    static std::unique_ptr<Application> app = [] {
        auto a = engine::createApplication();
        a->setDisplayAlerts(false);
        return a;
    }();
    return *app;
}

// A new workbook with one empty worksheet and manual calculation, as readWorkbook expects it.
inline std::shared_ptr<Workbook> freshBook() {
    auto book = application().addWorkbook();
    while (book->sheetCount() > 1) book->sheet(book->sheetCount())->remove();
    application().setManualCalculation(true);
    return book;
}

// The bytes as a file with the given extension; one file per process, rewritten for each input.
inline std::string scratchFile(const uint8_t* data, size_t size, const std::string& extension) {
    const std::string folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string path = folder + "/vello-fuzz-" + std::to_string(::getpid()) + extension;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

} // namespace vello::fuzz
