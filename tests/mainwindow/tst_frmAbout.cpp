// The About window: a fresh, modal, topmost window each time, with the program's version.
#include "mainwindow/frmAbout.h"
#include "mainwindow/frmVELLO.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QtTest>

using namespace vello;

class tst_frmAbout : public QObject {
    Q_OBJECT

private slots:
    void aboutTwice()
    {
        frmVELLO window(QDir::tempPath(), {});
        QList<frmAbout*> seen;
        QStringList versions;
        for (int run = 0; run < 2; ++run) {
            bool modalAndTopmost = false;
            QTimer::singleShot(0, &window, [&] {
                auto* about = qobject_cast<frmAbout*>(QApplication::activeModalWidget());
                QVERIFY(about);
                seen << about;
                versions << about->findChild<QLabel*>("lblVersion")->text();
                modalAndTopmost = about->isModal() && (about->windowFlags() & Qt::WindowStaysOnTopHint);
                QCOMPARE(about->windowTitle(), QString("About VELLO"));
                QCOMPARE(about->size(), QSize(380, 169)); // 5700 x 2535 twips at 96 dpi
                about->close();
            });
            window.ShowAbout();
            QVERIFY(modalAndTopmost);
        }
        QCOMPARE(seen.size(), 2);
        // The project's version is 1.0.0.
        QCOMPARE(versions, QStringList({"Version: 1.0.0 Beta", "Version: 1.0.0 Beta"}));
        // Each command made and destroyed its own window.
        QVERIFY(window.findChildren<frmAbout*>().isEmpty());
    }
};

QTEST_MAIN(tst_frmAbout)
#include "tst_frmAbout.moc"
