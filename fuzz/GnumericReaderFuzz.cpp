// Fuzz target: any bytes opened as a Gnumeric workbook; the seeds are uncompressed, so the fuzzer
// works on the XML rather than on its gzip stream.
#include "fuzz/WorkbookReaderFuzz.inl"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vello::fuzz::readWorkbookBytes(data, size, ".gnumeric");
    return 0;
}
