// The help viewer over Qt Help: contents, index, search and the page.
#include "mainwindow/HelpWindow.h"

#include "mainwindow/HelpSearchTerms.h"
#include "mainwindow/Pictures.h"

#include <QDesktopServices>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHeaderView>
#include <QScrollBar>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace vello {

namespace {

// The help's own pages come out of the compressed help file; links to the web go to the browser.
class HelpBrowser : public QTextBrowser {
public:
    HelpBrowser(QHelpEngine* engine, QWidget* parent) : QTextBrowser(parent), m_engine(engine) {
        setOpenExternalLinks(true);
    }

    QVariant loadResource(int type, const QUrl& url) override {
        if (url.scheme() == QLatin1String("qthelp")) return m_engine->fileData(url);
        return QTextBrowser::loadResource(type, url);
    }

private:
    QHelpEngine* m_engine;
};

const int kHomeTopic = 1000;

} // namespace

HelpWindow::HelpWindow(const QString& collectionFile, QWidget* parent)
    : QWidget(parent, Qt::Window), m_engine(new QHelpEngine(collectionFile, this)) {
    setObjectName("HelpWindow");
    setWindowTitle(tr("VELLO Help"));
    setWindowIcon(ApplicationIcon());
    m_valid = m_engine->setupData();

    m_tabs = new QTabWidget;
    m_tabs->addTab(m_engine->contentWidget(), tr("Contents"));

    auto* indexPage = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexPage);
    auto* indexFilter = new QLineEdit;
    indexFilter->setPlaceholderText(tr("Type a keyword"));
    indexFilter->setClearButtonEnabled(true);
    indexLayout->addWidget(indexFilter);
    indexLayout->addWidget(m_engine->indexWidget());
    m_tabs->addTab(indexPage, tr("Index"));

    auto* searchPage = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchPage);
    QHelpSearchEngine* search = m_engine->searchEngine();
    searchLayout->addWidget(search->queryWidget());
    searchLayout->addWidget(search->resultWidget(), 1);
    m_tabs->addTab(searchPage, tr("Search"));

    m_browser = new HelpBrowser(m_engine, this);
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({230, 570});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);
    resize(820, 600);

    connect(m_engine->contentWidget(), &QHelpContentWidget::linkActivated, this, &HelpWindow::showUrl);
    // A page opens with one click, as a link does.
    connect(m_engine->contentWidget(), &QTreeView::clicked, this, [this](const QModelIndex& index) {
        if (QHelpContentItem* item = m_engine->contentModel()->contentItemAt(index)) showUrl(item->url());
    });
    // The help is small: show the whole table of contents, every title in full, with the page on display
    // marked.
    m_engine->contentWidget()->setTextElideMode(Qt::ElideNone);
    m_engine->contentWidget()->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_engine->contentWidget()->header()->setStretchLastSection(false);
    connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, this, [this, splitter] {
        QHelpContentWidget* contents = m_engine->contentWidget();
        contents->expandAll();
        syncContents();
        contents->resizeColumnToContents(0);
        const int wanted = contents->header()->sectionSize(0) + 2 * contents->frameWidth() +
                           contents->verticalScrollBar()->sizeHint().width() + 16;
        const int total = splitter->width() > 0 ? splitter->width() : 800;
        const int left = std::min(wanted, total / 2);
        splitter->setSizes({left, total - left});
    });
    connect(indexFilter, &QLineEdit::textChanged, m_engine->indexWidget(),
            [this](const QString& text) { m_engine->indexWidget()->filterIndices(text); });
    connect(indexFilter, &QLineEdit::returnPressed, m_engine->indexWidget(), &QHelpIndexWidget::activateCurrentItem);
    connect(m_engine->indexWidget(), &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& document, const QString&) { showUrl(document.url); });
    connect(m_engine->indexWidget(), &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink>& documents, const QString&) {
                if (!documents.isEmpty()) showUrl(documents.first().url);
            });
    connect(search->queryWidget(), &QHelpSearchQueryWidget::search, this,
            [search] { search->search(HelpSearchQuery(search->queryWidget()->searchInput())); });
    connect(search->resultWidget(), &QHelpSearchResultWidget::requestShowLink, this, &HelpWindow::showUrl);
    // The copy in the user's folder starts without a search index; build it in the background.
    if (m_valid) search->reindexDocumentation();
}

HelpWindow::~HelpWindow() = default;

bool HelpWindow::isValid() const { return m_valid; }

QString HelpWindow::errorText() const { return m_engine->error(); }

void HelpWindow::showView(View view) { m_tabs->setCurrentIndex(static_cast<int>(view)); }

HelpWindow::View HelpWindow::currentView() const { return static_cast<View>(m_tabs->currentIndex()); }

bool HelpWindow::showTopic(int helpContextId) {
    const QList<QHelpLink> documents = m_engine->documentsForIdentifier(QString::number(helpContextId));
    if (documents.isEmpty()) return false;
    showUrl(documents.first().url);
    return true;
}

void HelpWindow::showHome() { showTopic(kHomeTopic); }

QUrl HelpWindow::currentUrl() const { return m_browser->source(); }

void HelpWindow::syncContents() {
    const QModelIndex index = m_engine->contentWidget()->indexOf(m_browser->source());
    if (index.isValid()) m_engine->contentWidget()->setCurrentIndex(index);
}

void HelpWindow::showUrl(const QUrl& url) {
    if (url.scheme() == QLatin1String("qthelp")) {
        m_browser->setSource(url);
        syncContents();
        return;
    }
    QDesktopServices::openUrl(url);
}

} // namespace vello
