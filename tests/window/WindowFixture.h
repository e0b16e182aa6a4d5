// A spreadsheet window over the real engine with one workbook, shown and active, every prompt answered
// by the test, and the keys and clicks a user makes sent to the focused widget.
#pragma once

#include "core/Application.h"
#include "core/Workbook.h"
#include "spreadsheet/host/EngineApplication.h"
#include "spreadsheet/window/SheetModel.h"
#include "spreadsheet/window/SheetView.h"
#include "spreadsheet/window/SpreadsheetWindow.h"

#include <QApplication>
#include <QSettings>
#include <QTest>

#include <memory>

namespace vello::window::test {

// Runs one spreadsheet window and its application for a test and turns user actions into Qt
// events. `open` must come first: it creates the application, then the window over it, then
// installs the prompt answers, and returns after the window is exposed and active with focus in
// the grid. The key helpers depend on that, since they send to whatever
// `QApplication::focusWidget()` reports. Cells are named by 1-based row and column throughout.
class WindowFixture {
public:
    // Declared before `window`, which is built on a reference to it, so that implicit destruction
    // also takes the window first, as `close` does explicitly.
    std::unique_ptr<Application> app;
    std::unique_ptr<SpreadsheetWindow> window;
    // Collects error and notice texts alike, in the order raised, so a test checking for no errors
    // also rules out notices.
    QStringList errors;

    void open() {
        // Drops the window's stored settings, so nothing saved under this key by an earlier run
        // reaches the new window.
        QSettings().remove("SpreadsheetWindow");
        app = engine::createApplication();
        window = std::make_unique<SpreadsheetWindow>(*app);
        errors.clear();
        auto& p = window->prompts();
        p.error = [this](const QString& text) { errors << text; };
        p.notice = [this](const QString&, const QString& text) { errors << text; };
        p.confirmDeleteSheet = [](const QString&) { return true; };
        app->addWorkbook();
        app->setVisible(true);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        view()->setFocus();
    }
    void close() {
        if (!app) return;
        app->setDisplayAlerts(false);
        window.reset();
        app.reset();
    }

    // The active sheet must be a worksheet: for any other kind the cast gives null, which is
    // dereferenced here.
    Worksheet& sheet() { return *std::dynamic_pointer_cast<Worksheet>(app->activeSheet()); }
    SheetView* view() const { return window->sheetView(); }
    SheetModel* model() const { return window->sheetModel(); }
    // Shifts to the model's 0-based indexes: `shown(2, 3)` reads index (1, 2).
    QString shown(int row, int column) const {
        return model()->data(model()->index(row - 1, column - 1), Qt::DisplayRole).toString();
    }
    void select(int row, int column) { view()->setCurrentCell({row, column}); }

    // Keys go to the focused widget, which is the cell's editor once the first key of an entry opened it.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
        QCoreApplication::processEvents();
    }
    void typeKeys(const QString& text) {
        for (QChar c : text) {
            // Looked up again for each character, because the first one can move the focus from
            // the grid to an editor.
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            QTest::keyClicks(focus, QString(c));
        }
    }
    void type(const QString& text, Qt::Key confirm = Qt::Key_Return) {
        typeKeys(text);
        press(confirm);
    }
    // The point is in viewport coordinates, which is why `clickCell` clicks the viewport and not
    // the view itself.
    QPoint cellCentre(int row, int column) const {
        return view()->visualRect(model()->index(row - 1, column - 1)).center();
    }
    void clickCell(int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, modifiers, cellCentre(row, column));
        QCoreApplication::processEvents();
    }
};

} // namespace vello::window::test
