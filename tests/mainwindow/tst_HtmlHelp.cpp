// The help module over the collection built from resources/help: every help context number opens its
// own page, the three views, and closing.
#include "mainwindow/HelpSearchTerms.h"
#include "mainwindow/HelpWindow.h"
#include "mainwindow/HtmlHelp.h"
#include "dialogs/MessageBoxes.h"

#include <QDeadlineTimer>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QtTest>

using namespace vello;

class tst_HtmlHelp : public QObject {
    Q_OBJECT

    std::vector<Message> m_messages;

private slots:
    void initTestCase()
    {
        SetHelpFile(QStringLiteral(VELLO_TEST_HELP_FILE));
        SetMessagePresenter([this](QWidget*, const Message& message) { m_messages.push_back(message); });
    }

    void cleanup()
    {
        CloseHelp();
        QVERIFY(!CurrentHelpWindow());
        m_messages.clear();
        SetHelpFile(QStringLiteral(VELLO_TEST_HELP_FILE));
    }

    void topicByNumber_data()
    {
        QTest::addColumn<int>("helpContextId");
        QTest::addColumn<QString>("page");
        QTest::newRow("About VELLO") << 100 << "about.html";
        QTest::newRow("main window") << 1000 << "index.html";
        QTest::newRow("File") << 1100 << "file.html";
        QTest::newRow("New") << 1200 << "new.html";
        QTest::newRow("Open File") << 1300 << "open.html";
        QTest::newRow("Save File") << 1350 << "save.html";
        QTest::newRow("Close") << 1375 << "close.html";
        QTest::newRow("Task Environments") << 1400 << "taskenvironments.html";
        QTest::newRow("Analysis") << 1600 << "analysis.html";
        QTest::newRow("Help") << 1700 << "help.html";
        QTest::newRow("Descriptive Statistics") << 2100 << "descriptive.html";
        QTest::newRow("Signal Detection Theory") << 2200 << "sdt.html";
        QTest::newRow("ROC Analysis") << 2250 << "roc.html";
        QTest::newRow("Fuzzy Signal Detection Theory") << 2300 << "fuzzy.html";
        QTest::newRow("Double Systems Lens Model") << 2400 << "lens.html";
        QTest::newRow("Skill Score") << 2500 << "skillscore.html";
        QTest::newRow("unknown number: the first page") << 4242 << "index.html";
    }

    void topicByNumber()
    {
        QFETCH(int, helpContextId);
        QFETCH(QString, page);
        ShowHelpTopic(helpContextId);
        HelpWindow* help = CurrentHelpWindow();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QCOMPARE(help->currentUrl().scheme(), QString("qthelp"));
        QCOMPARE(help->currentUrl().fileName(), page);
        // The page really came out of the help file.
        auto* browser = help->findChild<QTextBrowser*>();
        QVERIFY(browser->toPlainText().size() > 200);
        QVERIFY(m_messages.empty());
    }

    void views_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("view");
        QTest::newRow("contents") << 0 << int(HelpWindow::View::Contents);
        QTest::newRow("index") << 1 << int(HelpWindow::View::Index);
        QTest::newRow("search") << 2 << int(HelpWindow::View::Search);
    }

    void views()
    {
        QFETCH(int, which);
        QFETCH(int, view);
        ShowHelpTopic(2200);
        HelpWindow* first = CurrentHelpWindow();
        if (which == 0)
            ShowHelpContents();
        else if (which == 1)
            ShowHelpIndex();
        else
            ShowHelpSearch();
        // One help window, reused; the page stays.
        QCOMPARE(CurrentHelpWindow(), first);
        QCOMPARE(int(CurrentHelpWindow()->currentView()), view);
        QCOMPARE(CurrentHelpWindow()->currentUrl().fileName(), QString("sdt.html"));
    }

    // d prime is written in many ways, none of which the search index keeps as a word.
    void searchFindsDPrimeUnderItsSpellings_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("d'") << QStringLiteral("d'");
        QTest::newRow("d prime") << QStringLiteral("d prime");
        QTest::newRow("D-prime") << QStringLiteral("D-prime");
        QTest::newRow("dprime") << QStringLiteral("dprime");
        QTest::newRow("typographic prime") << QString(QStringLiteral("d")) + QChar(0x2032);
        QTest::newRow("sensitivity") << QStringLiteral("sensitivity");
    }

    void searchFindsDPrimeUnderItsSpellings()
    {
        QFETCH(QString, typed);
        QCOMPARE(HelpSearchQuery(typed), QStringLiteral("sensitivity"));
        ShowHelpSearch();
        HelpWindow* help = CurrentHelpWindow();
        QVERIFY(help);
        auto* engine = help->findChild<QHelpSearchEngine*>();
        QVERIFY(engine);
        auto* query = help->findChild<QHelpSearchQueryWidget*>();
        QVERIFY(query);
        query->setSearchInput(typed);
        // The window builds its search index in the background; search again until it is there.
        QStringList pages;
        QDeadlineTimer deadline(20000);
        while (!pages.contains(QStringLiteral("sdt.html")) && !deadline.hasExpired()) {
            QSignalSpy finished(engine, &QHelpSearchEngine::searchingFinished);
            emit query->search();
            QVERIFY(finished.count() > 0 || finished.wait(10000));
            for (const QHelpSearchResult& result : engine->searchResults(0, engine->searchResultCount()))
                pages << result.url().fileName();
            if (pages.isEmpty()) QTest::qWait(100);
        }
        QVERIFY2(pages.contains(QStringLiteral("sdt.html")), qPrintable(pages.join(' ')));
    }

    void otherSearchesRunAsTyped()
    {
        QCOMPARE(HelpSearchQuery(QStringLiteral("hit rate")), QStringLiteral("hit rate"));
        QCOMPARE(HelpSearchQuery(QStringLiteral("dp")), QStringLiteral("dp"));
        QCOMPARE(HelpSearchQuery(QStringLiteral("d primes")), QStringLiteral("d primes"));
    }

    void worksOnAWritableCopy()
    {
        ShowHelpContents();
        const QString copy = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/help/vello.qhc";
        QVERIFY(QFileInfo::exists(copy));
        QVERIFY(QFileInfo::exists(QFileInfo(copy).absolutePath() + "/vello.qch"));
    }

    void missingHelpFileIsReported()
    {
        SetHelpFile("/nonexistent/help/vello.qhc");
        ShowHelpTopic(1000);
        QVERIFY(!CurrentHelpWindow());
        QCOMPARE(int(m_messages.size()), 1);
        QVERIFY(QString::fromStdString(m_messages[0].text).contains("vello.qhc"));
    }
};

QTEST_MAIN(tst_HtmlHelp)
#include "tst_HtmlHelp.moc"
