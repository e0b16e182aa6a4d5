// Fuzz target: any bytes opened as an xlsx workbook.
#include "fuzz/WorkbookReaderFuzz.inl"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vello::fuzz::readWorkbookBytes(data, size, ".xlsx");
    return 0;
}
