// The body shared by the xlsx and ods reader targets: open the bytes as a workbook, calculate it,
// read every used cell back and close it. A refused file (FileError) is the expected outcome for
// most inputs; anything else escaping, or a sanitizer report, is a finding.
#include "fuzz/FuzzSupport.h"
#include "spreadsheet/files/WorkbookFiles.h"

namespace vello::fuzz {

inline void readWorkbookBytes(const uint8_t* data, size_t size, const std::string& extension) {
    const std::string path = scratchFile(data, size, extension);
    auto book = freshBook();
    try {
        files::readWorkbook(path, *book);
        application().setManualCalculation(false);
        application().calculate();
        for (int i = 1; i <= book->worksheetCount(); ++i) {
            auto sheet = book->worksheet(i);
            if (auto used = sheet->usedArea()) {
                // Reading the values touches every formula's result. A sparse sheet with one far cell
                // has a huge used area, so only its corner is read then.
                CellArea area = *used;
                if (area.cellCount() > 100000) area = {area.firstRow, area.firstColumn, area.firstRow, area.firstColumn};
                (void)sheet->values(area);
                (void)sheet->formula(used->firstRow, used->firstColumn);
            }
        }
    } catch (const HostError&) {
    }
    application().setManualCalculation(false);
    book->close(false);
}

} // namespace vello::fuzz
