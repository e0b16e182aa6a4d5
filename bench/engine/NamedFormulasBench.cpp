// Formulas that use defined names: N rows of data, a column "=A2*rate" beside them, one cell
// "=SUM(scores)" over them and a column of each row's share of the named total, "=A2/SUM(scores)"
// (whose sum must be computed once per recalculation, not once per row). Times entering them, editing a cell no formula reads, a cell a name
// reads, and redefining a name, each many times; prints wall and CPU time and the peak memory.
// Editing an unrelated cell must cost next to nothing however many formulas use names.
// Usage: named_formulas_bench [N]   (default 200000)
#include "bench/engine/BenchSupport.h"
#include "core/Application.h"
#include "spreadsheet/host/EngineApplication.h"

#include <cmath>
#include <string>

using namespace vello;

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::stoi(argv[1]) : 200000;
    const int edits = 100;
    auto app = engine::createApplication();
    auto book = app->addWorkbook();
    auto sheet = book->worksheet(1);
    auto name = [&](const std::string& text, const std::string& refersTo) {
        NameDefinition d;
        d.name = text;
        d.refersTo = refersTo;
        book->addName(d, false);
    };
    const std::string last = std::to_string(n + 1);
    name("rate", "=0.5");
    name("scores", "=Sheet1!$A$2:$A$" + last);

    bench::Stopwatch enter;
    std::vector<CellValue> values;
    for (int i = 1; i <= n; ++i) values.push_back(CellValue::number(i % 97));
    sheet->setValues({2, 1, n + 1, 1}, values);
    sheet->setFormula(2, 2, "=A2*rate");
    sheet->autoFill({2, 2, 2, 2}, {2, 2, n + 1, 2});
    sheet->setFormula(1, 3, "=SUM(scores)");
    enter.print("enter and evaluate");

    bench::Stopwatch share;
    sheet->setFormula(2, 4, "=A2/SUM(scores)");
    sheet->autoFill({2, 4, 2, 4}, {2, 4, n + 1, 4});
    share.print("a column of =A2/SUM(scores)");

    bench::Stopwatch unrelated;
    for (int i = 0; i < edits; ++i) sheet->setValue(1, 26, CellValue::number(i));
    unrelated.print("100 edits of a cell nothing reads");

    bench::Stopwatch read;
    for (int i = 0; i < 10; ++i) sheet->setValue(2, 1, CellValue::number(i));
    read.print("10 edits of a cell a name reads");

    bench::Stopwatch redefine;
    for (int i = 0; i < 10; ++i) name("rate", "=" + std::to_string(i + 1));
    redefine.print("10 redefinitions of a name");

    const double b = sheet->value(3, 2).asNumber();
    double total = 9; // A2 holds 9 after the edits
    for (int i = 2; i <= n; ++i) total += i % 97;
    const double d = sheet->value(3, 4).asNumber();
    std::printf("rows %d  B3 %.1f (expected %.1f)  D3 %.10g (expected %.10g)  peak memory %ld MB\n", n, b, 10.0 * 2, d,
                2 / total, bench::peakMegabytes());
    return std::fabs(b - 20.0) < 1e-9 && std::fabs(d - 2 / total) < 1e-15 ? 0 : 1;
}
