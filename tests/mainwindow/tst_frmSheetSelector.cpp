// The worksheet chooser on a workbook of the embedded spreadsheet: what it offers, and what GetWorksheet
// returns for each way of closing it.
#include "core/Workbook.h"
#include "dialogs/MessageBoxes.h"
#include "mainwindow/frmSheetSelector.h"
#include "spreadsheet/host/EngineApplication.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace vello;

class tst_frmSheetSelector : public QObject {
    Q_OBJECT

    std::unique_ptr<Application> m_app;
    std::shared_ptr<Workbook> m_book;
    std::vector<Message> m_messages;

    // Data, Variables 1 and a chart sheet, in this tab order.
    void makeWorkbook()
    {
        m_app = engine::createApplication();
        m_book = m_app->addWorkbook();
        while (m_book->sheetCount() > 1)
            m_book->sheet(2)->remove();
        m_book->sheet(1)->setName("Data");
        m_book->addWorksheetAt(2)->setName("Variables 1");
        m_book->addChartAt(3)->setName("Chart 1");
    }

private slots:
    void init()
    {
        m_messages.clear();
        SetMessagePresenter([this](QWidget*, const Message& message) { m_messages.push_back(message); });
        makeWorkbook();
    }

    void cleanup()
    {
        SetMessagePresenter({});
        m_book.reset();
        m_app.reset();
    }

    void windowAndTexts()
    {
        frmSheetSelector chooser(m_book);
        QCOMPARE(chooser.windowTitle(), QString("Worksheet Selection"));
        QCOMPARE(chooser.findChild<QLabel*>("Label1")->text(),
                 QString("Select the Excel worksheet that containes the source data you want to use in the analysis."));
        QCOMPARE(chooser.findChild<QPushButton*>("cmdOk")->text(), QString("Ok"));
        QCOMPARE(chooser.findChild<QPushButton*>("cmdCancel")->text(), QString("Cancel"));
        QVERIFY(chooser.findChild<QPushButton*>("cmdOk")->isDefault());
        // 4575 x 1710 twips at 96 dpi.
        QCOMPARE(chooser.size(), QSize(305, 114));
        QVERIFY(chooser.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(chooser.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    }

    void offersWorksheetsInTabOrder()
    {
        frmSheetSelector chooser(m_book);
        auto* list = chooser.findChild<QComboBox*>("cmbWorksheet");
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->itemText(i);
        QCOMPARE(names, QStringList({"Data", "Variables 1"}));
    }

    void preselectsTheActiveWorksheet_data()
    {
        QTest::addColumn<QString>("active");
        QTest::addColumn<QStringList>("withVariables"); // worksheets with a header in row 1
        QTest::addColumn<QString>("preselected");
        const QStringList both{"Data", "Variables 1"};
        QTest::newRow("first sheet active") << "Data" << both << "Data";
        // After an analysis its result sheet is both active and often first in tab order; the user's
        // data sheet, active when the analysis is started again, must be the one Enter picks.
        QTest::newRow("second sheet active") << "Variables 1" << both << "Variables 1";
        QTest::newRow("chart sheet active: the first worksheet with variables") << "Chart 1" << QStringList{"Variables 1"}
                                                                               << "Variables 1";
        // A result sheet left active holds no variables: the sheet the data came from is offered.
        QTest::newRow("active sheet without variables") << "Data" << QStringList{"Variables 1"} << "Variables 1";
        QTest::newRow("no sheet with variables: the first") << "Variables 1" << QStringList{} << "Data";
    }

    void preselectsTheActiveWorksheet()
    {
        QFETCH(QString, active);
        QFETCH(QStringList, withVariables);
        QFETCH(QString, preselected);
        for (const QString& name : withVariables)
            m_book->worksheet(name.toStdString())->setValue(1, 1, CellValue::text("x"));
        for (int i = 1; i <= m_book->sheetCount(); ++i) {
            if (m_book->sheet(i)->name() == active.toStdString())
                m_book->sheet(i)->activate();
        }
        frmSheetSelector chooser(m_book);
        QCOMPARE(chooser.findChild<QComboBox*>("cmbWorksheet")->currentText(), preselected);
    }

    void closing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("pick");      // list entry chosen before closing
        QTest::addColumn<QString>("result"); // chosen sheet, empty for none
        QTest::newRow("Ok on the preselected entry") << "ok" << 0 << "Data";
        QTest::newRow("Ok on the second entry") << "ok" << 1 << "Variables 1";
        QTest::newRow("Enter") << "enter" << 1 << "Variables 1";
        QTest::newRow("Cancel") << "cancel" << 1 << "";
        QTest::newRow("Esc") << "escape" << 0 << "";
        QTest::newRow("close box") << "close" << 0 << "";
    }

    void closing()
    {
        QFETCH(QString, action);
        QFETCH(int, pick);
        QFETCH(QString, result);
        frmSheetSelector chooser(m_book);
        bool wasModal = false;
        QTimer::singleShot(0, &chooser, [&] {
            wasModal = QApplication::activeModalWidget() == &chooser;
            chooser.findChild<QComboBox*>("cmbWorksheet")->setCurrentIndex(pick);
            if (action == "ok")
                chooser.findChild<QPushButton*>("cmdOk")->click();
            else if (action == "cancel")
                chooser.findChild<QPushButton*>("cmdCancel")->click();
            else if (action == "enter")
                QTest::keyClick(&chooser, Qt::Key_Return);
            else if (action == "escape")
                QTest::keyClick(&chooser, Qt::Key_Escape);
            else
                chooser.close();
        });
        const std::shared_ptr<Worksheet> sheet = chooser.GetWorksheet();
        QVERIFY(wasModal);
        QCOMPARE(sheet ? QString::fromStdString(sheet->name()) : QString(), result);
        QVERIFY(m_messages.empty());
    }

    void noWorksheetToOffer()
    {
        // Two chart sheets: the chooser is asked but has nothing to offer.
        std::unique_ptr<Application> app = engine::createApplication();
        std::shared_ptr<Workbook> book = app->addWorkbook();
        book->addChartAt(1);
        book->addChartAt(2);
        while (book->worksheetCount() > 0)
            book->worksheet(1)->remove();
        frmSheetSelector chooser(book);
        QVERIFY(!chooser.GetWorksheet());
        QCOMPARE(m_messages.size(), size_t(1));
        QCOMPARE(m_messages[0].text, std::string("No excel worksheets were found."));
        QVERIFY(!chooser.isVisible());
    }
};

QTEST_MAIN(tst_frmSheetSelector)
#include "tst_frmSheetSelector.moc"
