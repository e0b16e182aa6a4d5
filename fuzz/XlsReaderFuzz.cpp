// Fuzz target: any bytes opened as an old binary workbook (.xls).
#include "fuzz/WorkbookReaderFuzz.inl"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vello::fuzz::readWorkbookBytes(data, size, ".xls");
    return 0;
}
