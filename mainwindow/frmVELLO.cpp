// The main window: start-up and shut-down, menus, toolbar, status line and the commands behind them.
#include "mainwindow/frmVELLO.h"

#include "analyses/DescriptivePicture.h"
#include "analyses/FuzzySdtPicture.h"
#include "analyses/LensJudgesPicture.h"
#include "analyses/LensModelPicture.h"
#include "analyses/RocChart.h"
#include "analyses/RocPicture.h"
#include "analyses/SdtPicture.h"
#include "analyses/SkillScorePicture.h"
#include "analyses/SubsetRegressionPicture.h"
#include "core/Formats.h"
#include "core/ScopeExit.h"
#include "core/UserInterface.h"
#include "core/Workbook.h"
#include "mainwindow/GlobalDeclarations.h"
#include "mainwindow/HtmlHelp.h"
#include "dialogs/MessageBoxes.h"
#include "mainwindow/Pictures.h"
#include "mainwindow/TaskEnvironments.h"
#include "mainwindow/WebPage.h"
#include "mainwindow/WindowPlacement.h"
#include "mainwindow/ToolbarButton.h"
#include "mainwindow/frmAbout.h"
#include "mainwindow/frmSheetSelector.h"
#include "mainwindow/frmSplash.h"
#include "workbooks/ExcelInterface.h"

#include <QAction>
#include <QCloseEvent>
#include <QPointer>
#include <QDialog>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <exception>

namespace vello {

namespace {

const char* const kHelpContextProperty = "HelpContextID";
// The main window's place (the top left corner of its frame), kept across runs.
const QString kPositionSetting = QStringLiteral("MainWindow/Position");

Application* spreadsheet() { return ExcelApp.get(); }

QAction* addItem(QMenu* menu, const QString& caption, HelpTopic topic = HelpTopic::None) {
    QAction* action = menu->addAction(caption);
    if (topic != HelpTopic::None) action->setProperty(kHelpContextProperty, helpContextId(topic));
    return action;
}

void setHelpContext(QMenu* menu, HelpTopic topic) {
    menu->menuAction()->setProperty(kHelpContextProperty, helpContextId(topic));
}

} // namespace

frmVELLO::frmVELLO(const QString& applicationFolder, Services services, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint),
      m_applicationFolder(applicationFolder), m_services(std::move(services)) {
    setObjectName("frmVELLO");
    setWindowTitle(tr(" VELLO"));
    setWindowIcon(ApplicationIcon());
    setProperty(kHelpContextProperty, HelpContextID);
    createMenus();

    // The client area is exactly the toolbar over the status line (the two overlap by one pixel).
    auto* client = new QWidget;
    client->setObjectName("client");
    client->setFixedSize(TwipsToPixels(3975, this), TwipsToPixels(600, this));
    client->setMouseTracking(true);
    client->installEventFilter(this);
    setCentralWidget(client);
    createToolbar(client);
    m_statusBar = new QStatusBar(client);
    m_statusBar->setObjectName("StatusBar");
    m_statusBar->setSizeGripEnabled(false);
    m_statusBar->setGeometry(0, TwipsToPixels(345, this), client->width(), client->height() - TwipsToPixels(345, this));
    m_statusBar->setMouseTracking(true);
    m_statusBar->installEventFilter(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    fitMenuBar(client->width());

    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [] { ShowHelpTopic(HelpContextID); });
}

frmVELLO::~frmVELLO() = default;

void frmVELLO::createMenus() {
    QMenuBar* bar = menuBar();
    m_menFile = bar->addMenu(tr("&File"));
    setHelpContext(m_menFile, HelpTopic::FileMenu);
    m_menNew = m_menFile->addMenu(tr("&New"));
    setHelpContext(m_menNew, HelpTopic::NewMenu);
    connect(addItem(m_menNew, tr("New &Workbook")), &QAction::triggered, this, [this] { runNewCommand(NewWorkbook); });
    connect(addItem(m_menNew, tr("New Wor&ksheet")), &QAction::triggered, this,
            [this] { runNewCommand(NewWorksheet); });
    m_menOpenFile = m_menFile->addMenu(tr("&Open File"));
    setHelpContext(m_menOpenFile, HelpTopic::OpenFileMenu);
    QAction* openExcel = addItem(m_menOpenFile, tr("Open &Excel File"));
    openExcel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(openExcel, &QAction::triggered, this, &frmVELLO::OpenExcelFile);
    connect(addItem(m_menOpenFile, tr("Open &Text File")), &QAction::triggered, this, &frmVELLO::ImportTextFile);
    connect(addItem(m_menFile, tr("&Close"), HelpTopic::CloseWorkbook), &QAction::triggered, this,
            &frmVELLO::CloseWorkbook);
    m_menFile->addSeparator();
    QAction* save = addItem(m_menFile, tr("&Save File"), HelpTopic::SaveFile);
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(save, &QAction::triggered, this, &frmVELLO::SaveFile);
    m_menFile->addSeparator();
    connect(addItem(m_menFile, tr("E&xit")), &QAction::triggered, this, &QWidget::close);
    // The shortcuts must work while no menu is open.
    addAction(openExcel);
    addAction(save);

    m_menData = bar->addMenu(tr("&Task Environments"));
    setHelpContext(m_menData, HelpTopic::TaskEnvironments);
    // Item 0 exists from the start; start-up gives it the first task environment, if there is one.
    QAction* first = addItem(m_menData, QString());
    connect(first, &QAction::triggered, this, [this] { StartTaskEnvironment(0); });
    m_menEnvironment.append(first);

    m_menAnalysis = bar->addMenu(tr("&Analysis"));
    setHelpContext(m_menAnalysis, HelpTopic::AnalysisMenu);
    const struct {
        const char* caption;
        HelpTopic topic;
        AnalysisKind kind;
    } analyses[] = {
        {QT_TR_NOOP("&Descriptive Statistics"), HelpTopic::DescriptiveStatistics, AnalysisKind::DescriptiveStatistics},
        {QT_TR_NOOP("&Signal Detection Theory"), HelpTopic::Sdt, AnalysisKind::Sdt},
        {QT_TR_NOOP("&ROC Analysis"), HelpTopic::Roc, AnalysisKind::Roc},
        {QT_TR_NOOP("&Fuzzy Signal Detection Theory"), HelpTopic::FuzzySdt, AnalysisKind::FuzzySdt},
        {QT_TR_NOOP("Double Systems &Lens Model"), HelpTopic::LensModel, AnalysisKind::LensModel},
        {QT_TR_NOOP("S&kill Score"), HelpTopic::SkillScore, AnalysisKind::SkillScore},
    };
    for (const auto& analysis : analyses) {
        const AnalysisKind kind = analysis.kind;
        connect(addItem(m_menAnalysis, tr(analysis.caption), analysis.topic), &QAction::triggered, this,
                [this, kind] { OpenAnalysis(kind); });
    }

    m_menGraphs = bar->addMenu(tr("&Graphs"));
    setHelpContext(m_menGraphs, HelpTopic::Roc);
    connect(addItem(m_menGraphs, tr("&ROC Curve"), HelpTopic::Roc), &QAction::triggered, this, &frmVELLO::ShowRocCurve);
    connect(addItem(m_menGraphs, tr("&SDT Model"), HelpTopic::Sdt), &QAction::triggered, this, &frmVELLO::ShowSdtModel);
    connect(addItem(m_menGraphs, tr("&zROC and Binormal Curve"), HelpTopic::Roc), &QAction::triggered, this,
            &frmVELLO::ShowRocFits);
    connect(addItem(m_menGraphs, tr("S&kill Score Decomposition"), HelpTopic::SkillScore), &QAction::triggered, this,
            &frmVELLO::ShowSkillScoreDecomposition);
    connect(addItem(m_menGraphs, tr("&Fuzzy and Crisp Outcomes"), HelpTopic::FuzzySdt), &QAction::triggered, this,
            &frmVELLO::ShowFuzzyOutcomes);
    connect(addItem(m_menGraphs, tr("&Best Subsets"), HelpTopic::LensModel), &QAction::triggered, this,
            &frmVELLO::ShowBestSubsets);
    connect(addItem(m_menGraphs, tr("&Lens Model Scatter Plots"), HelpTopic::LensModel), &QAction::triggered, this,
            &frmVELLO::ShowLensModelPlots);
    connect(addItem(m_menGraphs, tr("&Judges' Achievement"), HelpTopic::LensModel), &QAction::triggered, this,
            &frmVELLO::ShowJudgesAchievement);
    connect(addItem(m_menGraphs, tr("&Histograms and Box Plot"), HelpTopic::DescriptiveStatistics),
            &QAction::triggered, this, &frmVELLO::ShowHistograms);

    m_menHelp = bar->addMenu(tr("&Help"));
    setHelpContext(m_menHelp, HelpTopic::HelpMenu);
    connect(addItem(m_menHelp, tr("&Contents...")), &QAction::triggered, this, [] { ShowHelpContents(); });
    connect(addItem(m_menHelp, tr("&Index...")), &QAction::triggered, this, [] { ShowHelpIndex(); });
    connect(addItem(m_menHelp, tr("&Search...")), &QAction::triggered, this, [] { ShowHelpSearch(); });
    m_menHelp->addSeparator();
    connect(addItem(m_menHelp, tr("VELLO on the &Web")), &QAction::triggered, this, &frmVELLO::ShowWebPage);
    m_menHelp->addSeparator();
    connect(addItem(m_menHelp, tr("&About VELLO"), HelpTopic::About), &QAction::triggered, this, &frmVELLO::ShowAbout);
}

void frmVELLO::fitMenuBar(int width) {
    // The window is as narrow as its toolbar; a large desktop font would push Graphs and Help into the
    // menu bar's overflow, so the menu titles get a smaller font until all five fit.
    QMenuBar* bar = menuBar();
    QFont font = bar->font();
    for (double size = font.pointSizeF(); size >= 7.0 && bar->sizeHint().width() > width; size -= 0.5) {
        font.setPointSizeF(size - 0.5);
        bar->setFont(font);
    }
}

void frmVELLO::createToolbar(QWidget* client) {
    m_toolbar = new QWidget(client);
    m_toolbar->setObjectName("Toolbar");
    m_toolbar->setGeometry(0, 0, client->width(), TwipsToPixels(360, this));
    m_toolbar->setMouseTracking(true);
    m_toolbar->installEventFilter(this);

    enum class Style { Plain, DropDown, Placeholder, Separator };
    const struct {
        const char* key;
        const char* toolTip;
        const char* image;
        Style style;
    } buttons[] = {
        {"new", QT_TR_NOOP("New"), "new", Style::DropDown},
        {"open", QT_TR_NOOP("Open"), "open", Style::DropDown},
        {"save", QT_TR_NOOP("Save"), "save", Style::Plain},
        {"", "", "", Style::Placeholder},
        {"data", QT_TR_NOOP("Task Environments"), "data", Style::DropDown},
        {"", "", "", Style::Separator},
        {"calc", QT_TR_NOOP("Analysis"), "calc", Style::DropDown},
        {"", QT_TR_NOOP("Graphs"), "graph", Style::DropDown},
        {"", "", "", Style::Separator},
        {"help", QT_TR_NOOP("Help"), "help", Style::DropDown},
    };
    const int buttonWidth = TwipsToPixels(23 * 15, this);
    const int buttonHeight = TwipsToPixels(22 * 15, this);
    const int gapWidth = TwipsToPixels(8 * 15, this);
    const int top = (m_toolbar->height() - buttonHeight) / 2;
    int left = 0;
    for (const auto& button : buttons) {
        const QString toolTip = *button.toolTip ? tr(button.toolTip) : QString();
        QWidget* widget = nullptr;
        if (button.style == Style::Placeholder || button.style == Style::Separator) {
            widget = new QWidget(m_toolbar);
            widget->setGeometry(left, top, gapWidth, buttonHeight);
            if (button.style == Style::Separator) {
                auto* line = new QWidget(widget);
                line->setObjectName("separatorLine");
                line->setStyleSheet("background: palette(mid)");
                line->setGeometry(gapWidth / 2 - 1, 1, 1, buttonHeight - 2);
            }
        } else {
            auto* toolButton =
                new ToolbarButton(QString::fromLatin1(button.key), button.style == Style::DropDown, m_toolbar);
            toolButton->setIcon(QIcon(Picture(QString::fromLatin1(button.image))));
            toolButton->setToolTip(toolTip);
            const int arrow =
                toolButton->isDropDown()
                    ? toolButton->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, toolButton)
                    : 0;
            toolButton->setGeometry(left, top, buttonWidth + arrow, buttonHeight);
            const int index = static_cast<int>(m_toolbarItems.size()) + 1;
            connect(toolButton, &QToolButton::clicked, this, [this, index] { Toolbar_ButtonClick(index); });
            connect(toolButton, &ToolbarButton::dropDownClicked, this,
                    [this, index] { Toolbar_ButtonDropDown(index); });
            // The Graphs button has no key: it runs nothing and stays greyed out, while the Graphs menu
            // of the menu bar offers the graphs.
            toolButton->setEnabled(!toolButton->key().isEmpty());
            widget = toolButton;
        }
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
        left += widget->width();
        m_toolbarItems.append({toolTip, widget});
    }
}

bool frmVELLO::Load() {
    std::unique_ptr<frmSplash> splash;
    try {
        splash = std::make_unique<frmSplash>();
        splash->showPainted();
        buildTaskEnvironments();
        m_excelStarted = true;
        QWidget* messageParent = splash.get();
        m_services.startExcel([messageParent](const Message& message) { ShowMessage(messageParent, message); });
        MakeTopmost(this);
        splash.reset();
    } catch (const std::exception& error) {
        m_startUpError = QString::fromStdString(error.what());
    } catch (...) {
        m_startUpError = tr("An unknown error occurred.");
    }
    if (!m_startUpError.isEmpty()) {
        splash.reset();
        // Whoever started the program from a terminal learns why it ended.
        std::fprintf(stderr, "VELLO could not start: %s\n", qPrintable(m_startUpError));
        close();
        if (!m_finished) {
            // A hidden window may not receive its close event on every platform.
            unload();
        }
        return false;
    }
    placeAtStart();
    show();
    // The window manager frames the window only once it is shown; put it in its corner exactly then.
    if (!QSettings().contains(kPositionSetting))
        QTimer::singleShot(200, this, [this] { MoveFrameTo(this, topRightCorner()); });
    return true;
}

QRect frmVELLO::topRightCorner() const {
    const QRect available = AvailableArea(this);
    QRect frame = ExpectedFrame(this);
    frame.moveTopRight(available.topRight());
    return FitInside(frame, available);
}

void frmVELLO::placeAtStart() {
    // Where the user left it; the first time, the screen's top right corner, above no window's menus.
    const QVariant saved = QSettings().value(kPositionSetting);
    if (!saved.isValid()) {
        MoveFrameTo(this, topRightCorner());
        return;
    }
    QRect frame = ExpectedFrame(this);
    frame.moveTopLeft(saved.toPoint());
    MoveFrameTo(this, FitInside(frame, AvailableArea(this)));
}

void frmVELLO::buildTaskEnvironments() {
    const QList<TaskEnvironment> environments = TaskEnvironments::list(TaskEnvironments::folder(m_applicationFolder));
    for (int i = 0; i < environments.size(); ++i) {
        QAction* item = nullptr;
        if (i == 0) {
            item = m_menEnvironment.first();
        } else {
            item = addItem(m_menData, QString());
            connect(item, &QAction::triggered, this, [this, i] { StartTaskEnvironment(i); });
            m_menEnvironment.append(item);
        }
        // A caption is shown as it is: an "&" in a file name is no mnemonic.
        QString caption = environments[i].caption;
        item->setText(caption.replace('&', QLatin1String("&&")));
        item->setData(environments[i].path);
    }
}

void frmVELLO::closeEvent(QCloseEvent* event) {
    if (m_finished || unload()) event->accept();
    else event->ignore();
}

bool frmVELLO::unload() {
    if (isVisible()) QSettings().setValue(kPositionSetting, pos());
    hide();
    CloseHelp();
    if (m_excelStarted && m_services.closeExcel) {
        bool closed = true;
        try {
            closed = m_services.closeExcel();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "VELLO: the spreadsheet application did not quit cleanly: %s\n", error.what());
        }
        if (!closed) {
            // The spreadsheet lives inside this program: ending now would throw away the workbooks the
            // user just chose to keep. Stay, with the main window back.
            show();
            return false;
        }
    }
    m_finished = true;
    emit finished();
    return true;
}

void frmVELLO::runCommand(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& error) {
        ShowMessage(this, Message{error.what(), tr("Error").toStdString(), MessageIcon::Critical});
    }
}

void frmVELLO::runNewCommand(const std::function<void()>& command) {
    runCommand([&command] {
        command();
        // The user goes on by typing into the new sheet, so its window takes the keyboard.
        if (Application* app = spreadsheet(); app && app->visible()) app->userInterface().activateWindow();
    });
}

void frmVELLO::Toolbar_ButtonClick(int index) {
    auto* button = qobject_cast<ToolbarButton*>(toolbarItem(index));
    if (!button) return;
    const QString key = button->key();
    if (key == QLatin1String("new")) runNewCommand(NewWorkbook);
    else if (key == QLatin1String("save")) SaveFile();
    else if (key == QLatin1String("open")) OpenExcelFile();
    else if (key == QLatin1String("calc")) popUpMenu(m_menAnalysis, button);
    else if (key == QLatin1String("help")) ShowHelpContents();
    else if (key == QLatin1String("data")) popUpMenu(m_menData, button);
}

void frmVELLO::Toolbar_ButtonDropDown(int index) {
    auto* button = qobject_cast<ToolbarButton*>(toolbarItem(index));
    if (!button) return;
    const QString key = button->key();
    if (key == QLatin1String("new")) popUpMenu(m_menNew, button);
    else if (key == QLatin1String("calc")) popUpMenu(m_menAnalysis, button);
    else if (key == QLatin1String("data")) popUpMenu(m_menData, button);
    else if (key == QLatin1String("open")) popUpMenu(m_menOpenFile, button);
    else if (key == QLatin1String("help")) popUpMenu(m_menHelp, button);
}

QWidget* frmVELLO::toolbarItem(int index) const {
    if (index < 1 || index > m_toolbarItems.size()) return nullptr;
    return m_toolbarItems[index - 1].widget;
}

QString frmVELLO::statusText() const { return m_statusBar->currentMessage(); }

void frmVELLO::popUpMenu(QMenu* menu, QWidget* button) {
    // Top-left corner of the menu at the button's bottom-left corner.
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

bool frmVELLO::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const QPoint position = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (widget == m_toolbar || (widget && widget->parentWidget() == m_toolbar))
            updateStatusLine(widget->mapTo(m_toolbar, position));
        else if (widget != centralWidget() || !m_toolbar->geometry().contains(position)) m_statusBar->clearMessage();
        // A move over the toolbar that its buttons did not take reaches the client area as well; the
        // toolbar has already set the line.
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmVELLO::updateStatusLine(const QPoint& toolbarPosition) {
    // Every item is tested, so on the edge two items share the right-hand one wins; the placeholder
    // and the separators have no tool tip and leave the line empty.
    QString text;
    const int x = toolbarPosition.x();
    const int y = toolbarPosition.y();
    for (const ToolbarItem& item : m_toolbarItems) {
        const QRect r = item.widget->geometry();
        if (x >= r.left() && x <= r.left() + r.width() && y >= 0 && y <= m_toolbar->height()) text = item.toolTip;
    }
    if (text.isEmpty()) m_statusBar->clearMessage();
    else m_statusBar->showMessage(text);
}

void frmVELLO::OpenExcelFile() {
    runCommand([this] {
        Application* app = spreadsheet();
        if (!app) return;
        app->setVisible(true);
        setEnabled(false);
        ScopeExit enable([this] { setEnabled(true); });
        app->userInterface().activateWindow();
        app->showDialog(xl::DialogOpen);
    });
}

void frmVELLO::ImportTextFile() {
    runCommand([this] {
        Application* app = spreadsheet();
        if (!app) return;
        app->setVisible(true);
        setEnabled(false);
        ScopeExit enable([this] { setEnabled(true); });
        NewWorkbook();
        app->userInterface().activateWindow();
        app->showDialog(xl::DialogImportTextFile);
    });
}

void frmVELLO::SaveFile() {
    runCommand([this] {
        Application* app = spreadsheet();
        if (!app || app->workbookCount() == 0) {
            ShowMessage(this,
                        Message{tr("You do not have a woorkbook open.").toStdString(), "", MessageIcon::Information});
            return;
        }
        setEnabled(false);
        ScopeExit enable([this] { setEnabled(true); });
        app->userInterface().activateWindow();
        app->showDialog(xl::DialogSaveAs);
    });
}

void frmVELLO::CloseWorkbook() {
    runCommand([] {
        Application* app = spreadsheet();
        if (!app || !app->activeSheet()) return;
        app->userInterface().activateWindow();
        if (std::shared_ptr<Workbook> book = app->activeWorkbook()) book->close();
    });
}

void frmVELLO::OpenAnalysis(AnalysisKind analysisKind) {
    runCommand([this, analysisKind] {
        Application* app = spreadsheet();
        if (!app || !app->activeSheet()) {
            ShowMessage(
                this, Message{tr("You must have an excel document open in order to perform an analysis.").toStdString(),
                              tr("Error").toStdString(), MessageIcon::Critical});
            return;
        }
        const std::shared_ptr<Workbook> book = app->activeWorkbook();
        hide();
        // The user started this from the main window, so it is on the screen whatever state Qt still
        // records: a window minimised for a Task Environment and restored by the window manager can
        // keep its minimised state, and showing it would minimise it again.
        ScopeExit showAgain([this] {
            setWindowState(windowState() & ~Qt::WindowMinimized);
            show();
        });

        std::shared_ptr<Worksheet> sheet;
        const std::shared_ptr<Sheet> active = app->activeSheet();
        if (book->sheetCount() == 1 && active->type() == xl::Worksheet) {
            sheet = std::dynamic_pointer_cast<Worksheet>(active);
        } else if (book->sheetCount() > 1) {
            frmSheetSelector chooser(book, this);
            sheet = chooser.GetWorksheet();
        }
        if (!sheet) return;
        if (m_services.beforeAnalysis) m_services.beforeAnalysis();

        sheet->activate();
        // The dialog binds itself to the active sheet as it is created, so both protections come first;
        // they are lifted on every way out, a failing dialog included.
        sheet->protect();
        ScopeExit unprotectSheet([sheet] {
            if (sheet->workbook() && sheet->workbook()->isOpen()) sheet->unprotect();
        });
        book->protect();
        ScopeExit unprotectBook([book] {
            if (book->isOpen()) book->unprotect();
        });
        std::unique_ptr<QDialog> dialog;
        if (m_services.createAnalysisDialog) dialog = m_services.createAnalysisDialog(analysisKind, this);
        if (dialog) {
            // Beside the main window's place, fully on the screen. Modal to the main window only: the
            // spreadsheet window and the help stay usable, to read the sheets an analysis has made.
            MoveFrameTo(dialog.get(),
                        PlaceBeside(ExpectedFrame(dialog.get()).size(), frameGeometry(), AvailableArea(this)));
            dialog->setWindowModality(Qt::WindowModal);
            dialog->exec();
        }
    });
}

void frmVELLO::ShowRocCurve() {
    ShowAnalysisChart(addOrFindRocChart,
                      tr("The active sheet is not an ROC sheet. Run Analysis, ROC Analysis, or activate a sheet it "
                         "made, then choose Graphs, ROC Curve again."),
                      tr("ROC Curve"));
}

void frmVELLO::ShowSdtModel() {
    ShowAnalysisChart(addOrFindSdtPicture,
                      tr("The active sheet is not an SDT sheet. Run Analysis, Signal Detection Theory, or activate a "
                         "sheet it made, then choose Graphs, SDT Model again."),
                      tr("SDT Model"));
}

void frmVELLO::ShowRocFits() {
    ShowAnalysisChart(addOrFindRocPicture,
                      tr("The active sheet is not an ROC sheet. Run Analysis, ROC Analysis, or activate a sheet it "
                         "made, then choose Graphs, zROC and Binormal Curve again."),
                      tr("zROC and Binormal Curve"));
}

void frmVELLO::ShowSkillScoreDecomposition() {
    ShowAnalysisChart(addOrFindSkillScorePicture,
                      tr("The active sheet is not a skill score sheet. Run Analysis, Skill Score, or activate a sheet "
                         "it made, then choose Graphs, Skill Score Decomposition again."),
                      tr("Skill Score Decomposition"));
}

void frmVELLO::ShowFuzzyOutcomes() {
    ShowAnalysisChart(addOrFindFuzzySdtPicture,
                      tr("The active sheet is not a fuzzy SDT sheet. Run Analysis, Fuzzy Signal Detection Theory, or "
                         "activate a sheet it made, then choose Graphs, Fuzzy and Crisp Outcomes again."),
                      tr("Fuzzy and Crisp Outcomes"));
}

void frmVELLO::ShowBestSubsets() {
    ShowAnalysisChart(addOrFindSubsetRegressionPicture,
                      tr("The active sheet is not a subset regression sheet. Run Analysis, Double Systems Lens Model, "
                         "Run Full Subset Regression, or activate a sheet it made, then choose Graphs, Best Subsets "
                         "again."),
                      tr("Best Subsets"));
}

void frmVELLO::ShowLensModelPlots() {
    ShowAnalysisChart(addOrFindLensModelPicture,
                      tr("The active sheet is not a lens model sheet. Run Analysis, Double Systems Lens Model, "
                         "Generate Model, or activate a sheet it made, then choose Graphs, Lens Model Scatter Plots "
                         "again."),
                      tr("Lens Model Scatter Plots"));
}

void frmVELLO::ShowJudgesAchievement() {
    ShowAnalysisChart(addOrFindLensJudgesPicture,
                      tr("The active sheet is not a sheet of many judges. Run Analysis, Double Systems Lens Model, "
                         "Generate Model with several judgment variables, or activate a sheet it made, then choose "
                         "Graphs, Judges' Achievement again."),
                      tr("Judges' Achievement"));
}

void frmVELLO::ShowHistograms() {
    ShowAnalysisChart(addOrFindDescriptivePicture,
                      tr("The active sheet is not a descriptive statistics sheet. Run Analysis, Descriptive "
                         "Statistics, or activate a sheet it made, then choose Graphs, Histograms and Box Plot "
                         "again."),
                      tr("Histograms and Box Plot"));
}

// A Graphs menu item: the chart of the active result sheet, added where it is missing and shown; the
// refusal when the active sheet is not of the chart's kind.
void frmVELLO::ShowAnalysisChart(std::optional<CellRef> (*addOrFind)(Worksheet&), const QString& refusal,
                                 const QString& title) {
    runCommand([this, addOrFind, refusal, title] {
        Application* app = spreadsheet();
        std::shared_ptr<Worksheet> sheet =
            app && app->activeSheet() ? std::dynamic_pointer_cast<Worksheet>(app->activeSheet()) : nullptr;
        const std::optional<CellRef> corner = sheet ? addOrFind(*sheet) : std::nullopt;
        if (!corner) {
            ShowMessage(this, Message{refusal.toStdString(), title.toStdString(), MessageIcon::Information});
            return;
        }
        app->setVisible(true);
        app->userInterface().showCell(*sheet, *corner);
        app->userInterface().activateWindow();
    });
}

void frmVELLO::StartTaskEnvironment(int index) {
    if (index >= 0 && index < m_menEnvironment.size())
        TaskEnvironments::start(m_menEnvironment[index]->data().toString());
    // The topmost main window would cover the program just started.
    showMinimized();
}

QString frmVELLO::WebPageAddress() {
    QSettings settings(QStringLiteral("VELLO"), QStringLiteral("VELLO"));
    return settings.value(QStringLiteral("WebPage"), QStringLiteral("https://www.brunswik.org/")).toString();
}

void frmVELLO::ShowWebPage() {
    const QString address = WebPageAddress();
    QPointer<frmVELLO> self(this);
    OpenWebPage(QUrl(address), [self, address](const QString& reason) {
        ShowMessage(
            self,
            Message{tr("The web page could not be opened. %1\n\nIts address is %2").arg(reason, address).toStdString(),
                    tr("VELLO on the Web").toStdString(), MessageIcon::Information});
    });
}

void frmVELLO::ShowAbout() {
    frmAbout about(this);
    about.exec();
}

} // namespace vello
