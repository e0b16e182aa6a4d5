// Shared pieces of the file tests: a temporary folder per test, an engine session to open and save
// workbooks through the host interface, and small file helpers.
#pragma once

#include "core/Application.h"
#include "spreadsheet/files/WorkbookFiles.h"
#include "spreadsheet/host/EngineApplication.h"
#include "spreadsheet/files/ZipArchive.h"
#include "spreadsheet/files/ZipWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

namespace vello::files::test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vello-files-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string file(const std::string& name) const { return (std::filesystem::path(m_path) / name).string(); }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Rewrites a two-sheet package VELLO saved without the cached results of its formula cells, so that
// whoever opens it must compute them.
inline void dropCachedResults(const std::string& from, const std::string& to) {
    ZipArchive in(from);
    ZipWriter out(to);
    for (const char* part : {"[Content_Types].xml", "_rels/.rels", "docProps/app.xml", "xl/workbook.xml",
                             "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/sharedStrings.xml",
                             "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"}) {
        std::string text = in.readText(part);
        static const std::regex cached("(</f>|<f [^>]*/>)<v>[^<]*</v>");
        out.addText(part, std::regex_replace(text, cached, "$1"));
    }
    out.close();
}

inline std::string fixture(const std::string& name) { return std::string(VELLO_FILES_DATA_DIR) + "/" + name; }

// One engine application per test.
class EngineSession {
public:
    EngineSession() : m_app(engine::createApplication()) {}
    Application& app() { return *m_app; }

    // A new workbook shaped as readWorkbook expects it: one empty worksheet, manual calculation.
    std::shared_ptr<Workbook> freshBook() {
        auto book = m_app->addWorkbook();
        while (book->sheetCount() > 1) book->sheet(book->sheetCount())->remove();
        m_app->setManualCalculation(true);
        return book;
    }
    // readWorkbook into a fresh workbook, then recalculated.
    std::shared_ptr<Workbook> load(const std::string& path, LoadReport* report = nullptr) {
        auto book = freshBook();
        LoadReport r = readWorkbook(path, *book);
        m_app->setManualCalculation(false);
        m_app->calculate();
        if (report) *report = r;
        return book;
    }

private:
    std::unique_ptr<Application> m_app;
};

} // namespace vello::files::test
