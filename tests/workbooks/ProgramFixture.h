// A test fixture with the program's spreadsheet application started as at start-up (add-ins checked and
// loaded) and one workbook whose first worksheet is named "Data". Shared by the tests of the variable,
// the workbook operations and the analyses.
#pragma once

#include "core/CellValue.h"
#include "core/Sheet.h"
#include "core/Workbook.h"
#include "spreadsheet/host/EngineApplication.h"
#include "workbooks/ExcelInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vello::test {

class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineSettings settings;
        settings.applicationFolder = VELLO_TEST_APPLICATION_FOLDER;
        StartExcel(engine::applicationFactory(settings), [this](const Message& m) { messages.push_back(m); });
        book = ExcelApp->addWorkbook();
        data = book->worksheet(1);
        data->setName("Data");
    }
    void TearDown() override {
        data.reset();
        book.reset();
        ExcelApp.reset();
    }

    // Writes a header and numbers into a column of `sheet` (row 1 and rows 2 down).
    static void writeColumn(Worksheet& sheet, int column, const std::string& header, const std::vector<double>& values) {
        sheet.setValue(1, column, CellValue::text(header));
        for (std::size_t i = 0; i < values.size(); ++i)
            sheet.setValue(static_cast<int>(i) + 2, column, CellValue::number(values[i]));
    }
    static void writeColumn(Worksheet& sheet, int column, const std::string& header,
                            const std::vector<CellValue>& values) {
        sheet.setValue(1, column, CellValue::text(header));
        for (std::size_t i = 0; i < values.size(); ++i) sheet.setValue(static_cast<int>(i) + 2, column, values[i]);
    }
    // The variable whose header is `name` on the data sheet.
    Variable variable(const std::string& name) const {
        for (const Variable& v : GetVariables(data))
            if (v.GetName() == name) return v;
        ADD_FAILURE() << "no variable " << name;
        return {};
    }
    double number(Worksheet& sheet, int row, int column) const {
        CellValue v = sheet.value(row, column);
        EXPECT_TRUE(v.isNumber()) << "row " << row << " column " << column << ": " << v.toDisplayText();
        return v.asNumber();
    }

    std::vector<Message> messages;
    std::shared_ptr<Workbook> book;
    std::shared_ptr<Worksheet> data;
};

} // namespace vello::test
