// Fuzz target: any bytes opened as a statistics program's data file. The first byte picks the
// extension the file gets, so that every ReadStat entry point (sav, por, dta, sas7bdat, xpt) is reached
// whatever the signature detection makes of the rest; the labels-as-text pass runs on every other input.
#include "fuzz/FuzzSupport.h"
#include "spreadsheet/files/WorkbookFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const char* const extensions[] = {".sav", ".zsav", ".por", ".dta", ".sas7bdat", ".xpt"};
    const std::string extension = extensions[data[0] % 6];
    const bool labelsAsText = data[0] & 0x80;
    const std::string path = vello::fuzz::scratchFile(data + 1, size - 1, extension);
    auto book = vello::fuzz::freshBook();
    try {
        vello::files::StatisticsChoices choices;
        choices.valueLabelsAsText = labelsAsText;
        vello::files::readWorkbook(path, *book, {}, choices);
        for (int i = 1; i <= book->worksheetCount(); ++i) {
            auto sheet = book->worksheet(i);
            if (auto used = sheet->usedArea()) {
                vello::CellArea area = *used;
                if (area.cellCount() > 100000)
                    area = {area.firstRow, area.firstColumn, area.firstRow, area.firstColumn};
                (void)sheet->values(area);
            }
            (void)sheet->notes();
        }
    } catch (const vello::HostError&) {
    }
    vello::fuzz::application().setManualCalculation(false);
    book->close(false);
    return 0;
}
