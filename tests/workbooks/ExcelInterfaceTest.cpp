// ExcelInterface: start and shut-down, data sheets, unique names, copying variables, variable discovery.
#include "workbooks/ExcelInterface.h"

#include "core/HostError.h"
#include "core/Range.h"
#include "core/UserInterface.h"
#include "tests/workbooks/ProgramFixture.h"
#include "workbooks/AutomationError.h"

#include <filesystem>
#include <unistd.h>

namespace vello {
namespace {

namespace fs = std::filesystem;

TEST(StartExcelTest, VersionChoosesTheAddInFile) {
    struct Case {
        const char* version;
        const char* file;
    };
    for (const Case& c : {Case{"10.0", "atpvbaen.xla"}, Case{"11.0", "atpvbaen.xla"}, Case{"12.0", "atpvbaen.xlam"},
                          Case{"14.0", "atpvbaen.xlam"}, Case{"16.0", "atpvbaen.xlam"}}) {
        SCOPED_TRACE(c.version);
        engine::EngineSettings settings;
        settings.applicationFolder = VELLO_TEST_APPLICATION_FOLDER;
        settings.version = c.version;
        std::vector<Message> shown;
        StartExcel(engine::applicationFactory(settings), [&](const Message& m) { shown.push_back(m); });
        EXPECT_EQ(AnalysisAddInFile, c.file);
        EXPECT_TRUE(shown.empty());
        ASSERT_TRUE(ExcelApp);
        EXPECT_EQ(ExcelApp->caption(), "VELLO Excel Workbook");
        EXPECT_FALSE(ExcelApp->visible());
        EXPECT_NO_THROW(ExcelApp->workbook(c.file));
        EXPECT_TRUE(CloseExcel());
        EXPECT_FALSE(ExcelApp);
    }
}

TEST(StartExcelTest, MissingAddInsShowTheMessageAndFailWith666) {
    fs::path empty = fs::temp_directory_path() / ("vello-no-addins-" + std::to_string(::getpid()));
    fs::create_directories(empty / "Library" / "Analysis");
    engine::EngineSettings settings;
    settings.applicationFolder = empty.string();
    std::vector<Message> shown;
    try {
        StartExcel(engine::applicationFactory(settings), [&](const Message& m) { shown.push_back(m); }, "https://example.org/addins");
        ADD_FAILURE() << "started without add-ins";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.number(), 666);
    } catch (const HostError& e) {
        ADD_FAILURE() << "an add-in title is missing from the list: " << e.what();
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], (Message{"You do not appear to have the Analysis ToolPak or the Analysis ToolPak - VBA "
                                 "installed. Both are required for VELLO. See https://example.org/addins for "
                                 "installation instructions.",
                                 "Error", MessageIcon::Critical}));
    ASSERT_TRUE(ExcelApp);
    EXPECT_NE(ExcelApp->caption(), "VELLO Excel Workbook");
    EXPECT_TRUE(CloseExcel());
    fs::remove_all(empty);
}

TEST(StartExcelTest, VersionTextMustBeANumber) {
    EXPECT_EQ(versionNumber("11.0"), 11.0);
    EXPECT_EQ(versionNumber(" 16.0"), 16.0);
    EXPECT_THROW(versionNumber("eleven"), HostError);
    EXPECT_THROW(versionNumber(""), HostError);
    EXPECT_TRUE(CloseExcel()); // nothing running: nothing to do
}

class WindowSpy : public UserInterface {
public:
    void activateWindow() override { ++activations; }
    int activations = 0;
};

class ExcelInterfaceTest : public test::ProgramFixture {};

TEST_F(ExcelInterfaceTest, CloseExcelActivatesOnlyAVisibleWindow) {
    WindowSpy spy;
    ExcelApp->setUserInterface(&spy);
    book->setSaved(true);
    ASSERT_TRUE(CloseExcel());
    EXPECT_EQ(spy.activations, 0);
    EXPECT_FALSE(ExcelApp);

    SetUp();
    ExcelApp->setUserInterface(&spy);
    ExcelApp->setVisible(true);
    book->setSaved(true);
    ASSERT_TRUE(CloseExcel());
    EXPECT_EQ(spy.activations, 1);
}

TEST_F(ExcelInterfaceTest, CloseExcelKeepsTheApplicationWhenTheUserCancels) {
    // The headless user interface cancels the save prompt of an unsaved workbook.
    data->setValue(1, 1, CellValue::text("unsaved"));
    EXPECT_FALSE(CloseExcel());
    ASSERT_TRUE(ExcelApp);
    EXPECT_TRUE(book->isOpen());
}

TEST_F(ExcelInterfaceTest, NewWorkbookHasOnePreparedSheet) {
    NewWorkbook();
    std::shared_ptr<Workbook> fresh = ExcelApp->activeWorkbook();
    ASSERT_NE(fresh, book);
    EXPECT_EQ(fresh->worksheetCount(), 1);
    EXPECT_EQ(fresh->worksheet(1)->name(), "Variables 1");
    EXPECT_EQ(ExcelApp->activeSheet(), fresh->worksheet(1));
    EXPECT_TRUE(ExcelApp->visible());
    const BorderLine thin{xl::Continuous, xl::Thin, xl::ColorIndexAutomatic};
    for (int column : {1, 200, kMaxColumns}) {
        CellFormat f = fresh->worksheet(1)->format(1, column);
        EXPECT_EQ(f.interiorColorIndex, xl::ColorIndexGrey) << column;
        EXPECT_EQ(f.top, thin);
        EXPECT_EQ(f.bottom, thin);
        EXPECT_EQ(f.left, thin);
        EXPECT_EQ(f.right, thin);
    }
    EXPECT_EQ(fresh->worksheet(1)->format(2, 1).interiorColorIndex, xl::ColorIndexNone);
}

TEST_F(ExcelInterfaceTest, NewWorksheetTakesTheSmallestFreeNumber) {
    NewWorksheet(); // before Data
    NewWorksheet();
    EXPECT_EQ(book->worksheetCount(), 3);
    EXPECT_EQ(ExcelApp->activeSheet()->name(), "Variables 2");
    EXPECT_EQ(book->sheet(1)->name(), "Variables 2"); // inserted before the active sheet
    NewWorksheet();
    EXPECT_EQ(ExcelApp->activeSheet()->name(), "Variables 3");

    book->worksheet("Variables 1")->remove();
    EXPECT_EQ(GetUniqueSheetName("Variables"), "Variables 1");
    EXPECT_EQ(GetUniqueSheetName("SDT "), "SDT  1");
    book->worksheet("Variables 2")->setName("SDT  1");
    EXPECT_EQ(GetUniqueSheetName("SDT "), "SDT  2");
    // Exact comparison: another letter case does not take the name (the rename would then be refused).
    EXPECT_TRUE(IsSheetNameAvailable("sdt  1"));
    EXPECT_FALSE(IsSheetNameAvailable("SDT  1"));
    EXPECT_EQ(GetUniqueChartName("Chart"), "Chart 1");
}

TEST_F(ExcelInterfaceTest, NewWorksheetWithoutAWorkbookIsNewWorkbook) {
    book->setSaved(true);
    ASSERT_TRUE(book->close(false));
    ASSERT_FALSE(ExcelApp->activeWorkbook());
    NewWorksheet();
    ASSERT_TRUE(ExcelApp->activeWorkbook());
    EXPECT_EQ(ExcelApp->activeWorkbook()->worksheetCount(), 1);
    EXPECT_EQ(ExcelApp->activeSheet()->name(), "Variables 1");
    EXPECT_TRUE(ExcelApp->visible());
}

TEST_F(ExcelInterfaceTest, CopyVariablesSideBySide) {
    writeColumn(*data, 4, "Dee", std::vector<double>{1, 2, 3, 4, 5});
    data->setFormula(6, 4, "=D2*10");
    writeColumn(*data, 2, "Bee", std::vector<CellValue>{CellValue::text("x"), CellValue::number(7), CellValue::boolean(true)});
    std::shared_ptr<Worksheet> target = book->addWorksheet();
    target->setValue(30, 30, CellValue::text("stale"));
    CopyVariablesToSheet({variable("Dee"), variable("Bee")}, *target);
    EXPECT_EQ(target->usedArea(), (CellArea{1, 2, 6, 3}));
    EXPECT_EQ(target->value(1, 2), CellValue::text("Dee"));
    EXPECT_EQ(target->value(6, 2), CellValue::number(10));
    EXPECT_FALSE(target->hasFormula(6, 2)); // formulas arrive as their results
    EXPECT_EQ(target->value(1, 3), CellValue::text("Bee"));
    EXPECT_EQ(target->value(2, 3), CellValue::text("x"));
    EXPECT_EQ(target->value(4, 3), CellValue::boolean(true));
    EXPECT_TRUE(target->value(5, 3).isEmpty());

    auto sized = [&](std::vector<std::int32_t> sizes) {
        std::vector<Variable> list;
        for (std::int32_t n : sizes) {
            list.emplace_back();
            list.back().SetProperties(1, n, data, "v");
        }
        return list;
    };
    EXPECT_EQ(GetMaxDataSize(sized({5, 12, 12, 3})), 12);
    EXPECT_EQ(GetMaxDataSize({}), 0);
}

TEST_F(ExcelInterfaceTest, GetVariablesReadsTheHeaderRow) {
    data->setValue(1, 1, CellValue::text("x"));
    data->setValue(1, 3, CellValue::text("y"));
    std::vector<Variable> found = GetVariables(data);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].GetColumn(), 1);
    EXPECT_EQ(found[1].GetColumn(), 3);
    EXPECT_EQ(found[1].GetName(), "y");

    data->clearContents(CellArea{1, 1, kMaxRows, kMaxColumns});
    EXPECT_TRUE(GetVariables(data).empty());

    data->setValue(1, 1, CellValue::number(5));
    data->setValue(1, 2, CellValue::error(ErrorCode::NA));
    data->setValue(1, 3, CellValue::text("Rating"));
    data->setValue(1, 4, CellValue::text(" "));
    data->setValue(1, 256, CellValue::text("IV"));
    data->setValue(1, 257, CellValue::text("IW"));
    data->setValue(1, kMaxColumns, CellValue::text("XFD"));
    found = GetVariables(data);
    ASSERT_EQ(found.size(), 6u);
    EXPECT_EQ(found[0].GetName(), "5");
    EXPECT_EQ(found[1].GetName(), "Rating");
    EXPECT_EQ(found[2].GetName(), " ");
    EXPECT_EQ(found[3].GetColumn(), 256);
    EXPECT_EQ(found[4].GetColumn(), 257); // every column of the sheet, not only the old 256
    EXPECT_EQ(found[5].GetName(), "XFD");
}

TEST_F(ExcelInterfaceTest, DataSizeFollowsTheEndOfTheBlock) {
    struct Case {
        const char* what;
        std::vector<int> filledRows; // rows below the header holding a number
        std::int32_t size;
    };
    const Case cases[] = {
        {"rows 2 to 21", {}, 20},
        {"nothing below the header", {}, 0},
        {"a gap in row 2", {5, 6}, 4},
        {"a gap inside the block", {2, 3, 5}, 2},
        {"only the last row", {kMaxRows}, kMaxRows - 1},
    };
    int column = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data->setValue(1, column, CellValue::text(c.what));
        std::vector<int> rows = c.filledRows;
        if (column == 1)
            for (int r = 2; r <= 21; ++r) rows.push_back(r);
        for (int r : rows) data->setValue(r, column, CellValue::number(r));
        ++column;
    }
    std::vector<Variable> found = GetVariables(data);
    ASSERT_EQ(found.size(), std::size(cases));
    for (std::size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i].GetDataSize(), cases[i].size) << cases[i].what;
    EXPECT_EQ(found[0].GetRange(), "'Data'!$A$2:$A$21");
}

} // namespace
} // namespace vello
