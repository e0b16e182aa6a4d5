// The shared window helpers: topmost band, taskbar entry, twips to pixels.
#include "mainwindow/GlobalDeclarations.h"

#include <QDialog>
#include <QtTest>

using namespace vello;

class tst_GlobalDeclarations : public QObject {
    Q_OBJECT

private slots:
    void twips_data()
    {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("main window width") << 3975 << 265;
        QTest::newRow("main window height") << 600 << 40;
        QTest::newRow("toolbar") << 360 << 24;
        QTest::newRow("negative offset") << -240 << -16;
        QTest::newRow("zero") << 0 << 0;
    }

    void twips()
    {
        QFETCH(int, twips);
        QFETCH(int, pixels);
        QWidget window; // the offscreen screen has 96 dots per inch
        QCOMPARE(window.logicalDpiX(), 96);
        QCOMPARE(TwipsToPixels(twips, &window), pixels);
    }

    void topmostKeepsTheWindowShownAndPlaced()
    {
        QDialog dialog;
        dialog.move(40, 50);
        dialog.show();
        MakeTopmost(&dialog);
        QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.pos(), QPoint(40, 50));
    }

    void taskbarEntry_data()
    {
        QTest::addColumn<bool>("show");
        QTest::addColumn<int>("type");
        QTest::newRow("own taskbar entry") << true << int(Qt::Window);
        QTest::newRow("no taskbar entry") << false << int(Qt::Tool);
    }

    void taskbarEntry()
    {
        QFETCH(bool, show);
        QFETCH(int, type);
        QDialog dialog;
        MakeTopmost(&dialog);
        SetAppWindow(&dialog, show);
        QCOMPARE(int(dialog.windowType()), type);
        // Every other flag stays.
        QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    }
};

QTEST_MAIN(tst_GlobalDeclarations)
#include "tst_GlobalDeclarations.moc"
