// Fuzz target: the bytes choose a study (variables of every kind, 0 to 200 rows, odd cells, duplicate
// names) and the choices of every analysis and both statistics procedures, which then run through the
// host interface. A crash, a hang, an output cell that is neither a number, an error value nor a label,
// or a number a long double computation disagrees with stops the run with the input kept.
#include "tests/analyses/RandomStudy.h"
#include "spreadsheet/host/EngineApplication.h"
#include "workbooks/ExcelInterface.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vello;
    static const bool started = [] {
        engine::EngineSettings settings;
        settings.applicationFolder = VELLO_FUZZ_APPLICATION_FOLDER;
        StartExcel(engine::applicationFactory(settings), [](const Message&) {});
        ExcelApp->setDisplayAlerts(false);
        return true;
    }();
    (void)started;
    test::ByteChoices choices(data, size);
    const test::Study study = test::randomStudy(choices, 200);
    const std::vector<std::string> problems = test::runEveryAnalysis(study, choices);
    for (const std::string& p : problems) std::fprintf(stderr, "analysis fuzz: %s\n", p.c_str());
    if (!problems.empty()) std::abort();
    return 0;
}
