// Opening a .xls workbook (BIFF8) of 100,000 rows by 10 columns, in two sheets of 50,000 rows (a
// sheet of the format has at most 65,536): four columns of whole numbers (MULRK), four of fractions
// (NUMBER), one of shared texts and one formula column. The file is written here by a minimal writer
// of the format, so the benchmark needs no other program. Goals: open in under 0.5 s of CPU time, and
// refuse a damaged copy in under 0.5 s. Reports CPU and wall time of opening as the program's Open
// does (the recalculation held back until the reading is done).
#include "core/Application.h"
#include "spreadsheet/files/WorkbookFiles.h"
#include "spreadsheet/host/EngineApplication.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 50'000; // per sheet
constexpr int kSheets = 2;

struct Bytes {
    std::string data;
    void u8(unsigned v) { data += static_cast<char>(v & 0xFF); }
    void u16(unsigned v) { u8(v), u8(v >> 8); }
    void u32(std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); }
    void f64(double v) {
        char b[8];
        std::memcpy(b, &v, 8);
        data.append(b, 8);
    }
    void record(unsigned id, const Bytes& body) {
        u16(id);
        u16(static_cast<unsigned>(body.data.size()));
        data += body.data;
    }
};

std::string workbookStream() {
    Bytes globals, sheet;
    auto bof = [](unsigned type) {
        Bytes b;
        b.u16(0x0600), b.u16(type), b.u16(0x0DBB), b.u16(0x07CC), b.u32(0), b.u32(0x0206);
        return b;
    };
    globals.record(0x0809, bof(0x0005));
    Bytes codePage;
    codePage.u16(1200);
    globals.record(0x0042, codePage);
    Bytes font;
    font.u16(200), font.u16(0), font.u16(0x7FFF), font.u16(400), font.u16(0), font.u8(0), font.u8(0), font.u8(0),
        font.u8(0);
    font.u8(5), font.u8(0), font.data += "Arial";
    for (int i = 0; i < 4; ++i) globals.record(0x0031, font);
    for (int i = 0; i < 16; ++i) {
        Bytes xf;
        xf.u16(0), xf.u16(0), xf.u16(i < 15 ? 0xFFF5 : 0x0001), xf.u8(0x20), xf.u8(0), xf.u8(0), xf.u8(0), xf.u32(0),
            xf.u32(0), xf.u16(0x20C0);
        globals.record(0x00E0, xf);
    }
    std::vector<std::size_t> boundSheetAt;
    for (int i = 0; i < kSheets; ++i) {
        boundSheetAt.push_back(globals.data.size());
        Bytes boundSheet;
        boundSheet.u32(0), boundSheet.u8(0), boundSheet.u8(0), boundSheet.u8(7), boundSheet.u8(0);
        boundSheet.data += "Trials" + std::to_string(i + 1);
        globals.record(0x0085, boundSheet);
    }
    Bytes sst;
    sst.u32(kRows * kSheets), sst.u32(10);
    for (int i = 0; i < 10; ++i) sst.u16(6), sst.u8(0), sst.data += "group" + std::to_string(i);
    globals.record(0x00FC, sst);
    globals.record(0x000A, Bytes{});

    sheet.record(0x0809, bof(0x0010));
    Bytes dimensions;
    dimensions.u32(0), dimensions.u32(kRows), dimensions.u16(0), dimensions.u16(10), dimensions.u16(0);
    sheet.record(0x0200, dimensions);
    for (int r = 0; r < kRows; ++r) {
        Bytes mulrk;
        mulrk.u16(r), mulrk.u16(0);
        for (int c = 0; c < 4; ++c)
            mulrk.u16(15), mulrk.u32((static_cast<std::uint32_t>((r * 7 + c) % 100000) << 2) | 2);
        mulrk.u16(3);
        sheet.record(0x00BD, mulrk);
        for (int c = 4; c < 8; ++c) {
            Bytes number;
            number.u16(r), number.u16(c), number.u16(15), number.f64(r * 0.1 + c / 3.0);
            sheet.record(0x0203, number);
        }
        Bytes label;
        label.u16(r), label.u16(8), label.u16(15), label.u32(r % 10);
        sheet.record(0x00FD, label);
        Bytes formula;
        formula.u16(r), formula.u16(9), formula.u16(15), formula.f64(0), formula.u16(0), formula.u32(0);
        formula.u16(11); // =A(r)+B(r)
        formula.u8(0x44), formula.u16(r), formula.u16(0xC000);
        formula.u8(0x44), formula.u16(r), formula.u16(0xC001);
        formula.u8(0x03);
        sheet.record(0x0006, formula);
    }
    sheet.record(0x000A, Bytes{});

    std::string stream = globals.data;
    for (int i = 0; i < kSheets; ++i) {
        const auto offset = static_cast<std::uint32_t>(stream.size());
        std::memcpy(stream.data() + boundSheetAt[static_cast<std::size_t>(i)] + 4, &offset, 4);
        stream += sheet.data;
    }
    return stream;
}

// The compound container with 4096-byte sectors: the directory, the allocation table, the stream.
std::string container(const std::string& stream) {
    constexpr std::uint32_t kSector = 4096, kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSect = 0xFFFFFFFD;
    const std::uint32_t streamSectors = static_cast<std::uint32_t>((stream.size() + kSector - 1) / kSector);
    std::uint32_t fatSectors = 1;
    while (fatSectors * (kSector / 4) < 1 + fatSectors + streamSectors) ++fatSectors;
    std::vector<std::uint32_t> fat(fatSectors * (kSector / 4), kFree);
    fat[0] = kEnd;
    for (std::uint32_t i = 0; i < fatSectors; ++i) fat[1 + i] = kFatSect;
    const std::uint32_t first = 1 + fatSectors;
    for (std::uint32_t i = 0; i < streamSectors; ++i) fat[first + i] = i + 1 < streamSectors ? first + i + 1 : kEnd;

    Bytes header;
    header.data = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(16, '\0');
    header.u16(0x003E), header.u16(0x0004), header.u16(0xFFFE), header.u16(12), header.u16(6);
    header.data += std::string(6, '\0');
    header.u32(1), header.u32(fatSectors), header.u32(0), header.u32(0), header.u32(4096), header.u32(kEnd),
        header.u32(0), header.u32(kEnd), header.u32(0);
    for (std::uint32_t i = 0; i < 109; ++i) header.u32(i < fatSectors ? 1 + i : kFree);
    header.data.resize(kSector, '\0');

    auto entry = [](const std::string& name, unsigned type, std::uint32_t start, std::uint32_t size,
                    std::uint32_t child) {
        Bytes e;
        for (char c : name) e.u16(static_cast<unsigned char>(c));
        e.data.resize(64, '\0');
        e.u16(static_cast<unsigned>((name.size() + 1) * 2)), e.u8(type), e.u8(1);
        e.u32(0xFFFFFFFF), e.u32(0xFFFFFFFF), e.u32(child);
        e.data += std::string(16 + 4 + 16, '\0');
        e.u32(start), e.u32(size), e.u32(0);
        return e.data;
    };
    std::string directory = entry("Root Entry", 5, kEnd, 0, 1) +
                            entry("Workbook", 2, first, static_cast<std::uint32_t>(stream.size()), 0xFFFFFFFF);
    directory.resize(kSector, '\0');
    Bytes table;
    for (std::uint32_t v : fat) table.u32(v);
    std::string body = stream;
    body.resize(static_cast<std::size_t>(streamSectors) * kSector, '\0');
    return header.data + directory + table.data + body;
}

std::string benchFile() { return (std::filesystem::temp_directory_path() / "vello-xls-bench.xls").string(); }

void BM_OpenXls100kRowsBy10(benchmark::State& state) {
    const std::string path = benchFile();
    {
        std::ofstream out(path, std::ios::binary);
        out << container(workbookStream());
    }
    auto app = vello::engine::createApplication();
    for (auto _ : state) {
        app->setManualCalculation(true);
        auto book = app->openWorkbook(path);
        state.PauseTiming();
        const std::string last = book->worksheet(kSheets)->value(kRows, 9).toDisplayText();
        const bool whole =
            last == "group" + std::to_string((kRows - 1) % 10) &&
            book->worksheet(kSheets)->formula(kRows, 10) == "=A" + std::to_string(kRows) + "+B" + std::to_string(kRows);
        book->close(false);
        app->setManualCalculation(false);
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError(("the file was not read whole: its last text is \"" + last + "\"").c_str());
            break;
        }
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::filesystem::remove(path);
}

// The same file cut in half, and with its sector chains scrambled: refused, and how fast. Goal: under
// 0.5 s each.
void BM_RefuseDamagedXls(benchmark::State& state) {
    std::string bytes = container(workbookStream());
    if (state.range(0) == 0) {
        bytes.resize(bytes.size() / 2);
    } else {
        std::uint32_t seed = 7;
        for (std::size_t at = 4096 * 2; at < 4096 * 5; at += 4) { // the allocation table
            seed = seed * 1664525u + 1013904223u;
            std::memcpy(bytes.data() + at, &seed, 4);
        }
    }
    const std::string path = benchFile();
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    auto app = vello::engine::createApplication();
    bool refused = true;
    for (auto _ : state) {
        try {
            app->openWorkbook(path)->close(false);
            refused = false;
        } catch (const std::exception&) {
        }
    }
    state.counters["refused"] = refused ? 1 : 0;
    std::filesystem::remove(path);
}

BENCHMARK(BM_RefuseDamagedXls)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_OpenXls100kRowsBy10)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

BENCHMARK_MAIN();
