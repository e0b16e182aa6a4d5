// A fresh engine application with one workbook and its first worksheet, for engine tests.
#pragma once

#include "core/Application.h"
#include "core/HostError.h"
#include "spreadsheet/host/EngineApplication.h"

#include <gtest/gtest.h>

namespace vello::test {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        app = engine::createApplication();
        book = app->addWorkbook();
        sheet = book->worksheet(1);
    }
    // Enters a formula in Z100 of the sheet (out of the way of the test data) and returns its value.
    CellValue eval(const std::string& formula) {
        sheet->setFormula(100, 26, formula);
        return sheet->value(100, 26);
    }
    std::unique_ptr<Application> app;
    std::shared_ptr<Workbook> book;
    std::shared_ptr<Worksheet> sheet;
};

inline CellValue num(double v) { return CellValue::number(v); }
inline CellValue txt(const std::string& v) { return CellValue::text(v); }
inline CellValue boolean(bool v) { return CellValue::boolean(v); }
inline CellValue err(ErrorCode e) { return CellValue::error(e); }

} // namespace vello::test
