// Writing xlsx packages and replacing the target file safely.
#include "spreadsheet/files/XlsxWriter.h"

#include "spreadsheet/files/FileMessages.h"
#include "spreadsheet/files/SafeReplace.h"
#include "spreadsheet/files/WorkProgress.h"
#include "spreadsheet/files/XlsxPackageWriter.h"
#include "spreadsheet/files/ZipWriter.h"

namespace vello::files {

XlsxWriter::XlsxWriter(Workbook& book) : m_book(book) {}

void XlsxWriter::writePackage(const std::string& path, const std::string& targetName) {
    // Declared first: the sheets' sources report to it while the package is written, in zip.close().
    WorkProgress progress(m_book, "Saving " + fileNameOf(targetName), 1);
    XlsxPackageWriter package(m_book, targetName);
    ZipWriter zip(path);
    package.write(zip, progress);
    zip.close();
}

void XlsxWriter::save(const std::string& path) {
    saveReplacing(m_book, path, [&](const std::string& temp) { writePackage(temp, path); });
}

} // namespace vello::files
