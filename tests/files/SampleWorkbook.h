// The workbook the round-trip and interop tests save: two worksheets named as the analyses name
// theirs ("SDT  1") and as users do ("O'Brien"), a formula filled down, errors, text, Booleans,
// dates, a grey header row with borders, a shape with text and a chart sheet.
#pragma once

#include "core/Range.h"
#include "core/Workbook.h"

namespace vello::files::test {

inline void fillSampleWorkbook(Workbook& book) {
    auto sdt = book.worksheet(1);
    sdt->setName("SDT  1");
    const char* headers[] = {"Criterion", "Judgment", "Hit", "When", "Flag", "Ratio", "Quantile", "Label"};
    for (int c = 1; c <= 8; ++c) sdt->setValue(1, c, CellValue::text(headers[c - 1]));
    const int criterion[] = {1, 0, 1, 1, 0}, judgment[] = {1, 1, 0, 1, 0};
    for (int r = 2; r <= 6; ++r) {
        sdt->setValue(r, 1, CellValue::number(criterion[r - 2]));
        sdt->setValue(r, 2, CellValue::number(judgment[r - 2]));
    }
    sdt->setFormula(2, 3, "=IF(AND(A2=1,B2=1),1,0)");
    sdt->autoFill(CellArea::cell(2, 3), {2, 3, 6, 3});
    sdt->setValue(2, 4, CellValue::date(45351));
    sdt->setNumberFormat({2, 4, 2, 4}, "yyyy-mm-dd");
    sdt->setValue(2, 5, CellValue::boolean(true));
    sdt->setFormula(3, 5, "=A3>B3");
    sdt->setFormula(2, 6, "=A2/B6");
    sdt->setFormula(2, 7, "=NORM.S.INV(0.975)");
    sdt->setFormula(2, 8, "=\"n=\"&COUNT(A2:A6)");
    sdt->setValue(3, 8, CellValue::text("  spaced <&> \"quoted\"  "));
    sdt->setValue(4, 8, CellValue::error(ErrorCode::NA));
    CellArea header{1, 1, 1, 8};
    sdt->setInteriorColorIndex(header, xl::ColorIndexGrey);
    for (xl::BorderEdge edge : {xl::EdgeTop, xl::EdgeBottom, xl::EdgeLeft, xl::EdgeRight, xl::InsideVertical})
        sdt->setBorderLineStyle(header, edge, xl::Continuous);
    sdt->setBorderWeight(header, xl::EdgeBottom, xl::Medium);
    sdt->setColumnWidth(1, 20);

    auto obrien = book.addWorksheetAt(book.sheetCount() + 1);
    obrien->setName("O'Brien");
    obrien->setFormula(1, 1, "=SUM('SDT  1'!C2:C6)");
    obrien->setFormula(2, 1, "=COUNTIF('SDT  1'!E2:E3,TRUE)");
    Shape box;
    box.kind = ShapeKind::TextBox;
    box.left = 10, box.top = 20, box.width = 100, box.height = 30;
    box.text = "Criterion\nRe = 0.5";
    obrien->addShape(box);
    Shape arrow;
    arrow.kind = ShapeKind::Arrow;
    arrow.left = 150, arrow.top = 60, arrow.width = -40, arrow.height = 25;
    obrien->addShape(arrow);
    book.addChartAt(book.sheetCount() + 1)->setName("Chart1");
}

} // namespace vello::files::test
