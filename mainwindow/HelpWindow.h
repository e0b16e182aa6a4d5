// The help viewer: contents, index and search on the left, the page on the right, over a QHelpEngine.
#pragma once

#include <QUrl>
#include <QWidget>

class QHelpEngine;
class QTabWidget;
class QTextBrowser;

namespace vello {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    enum class View { Contents, Index, Search };

    // Opens the collection file; isValid() tells whether it could be read.
    explicit HelpWindow(const QString& collectionFile, QWidget* parent = nullptr);
    ~HelpWindow() override;

    bool isValid() const;
    QString errorText() const;

    void showView(View view);
    View currentView() const;
    // The page of a help context number; false when no topic carries it.
    bool showTopic(int helpContextId);
    // The first page of the contents.
    void showHome();
    QUrl currentUrl() const;

private:
    void showUrl(const QUrl& url);
    void syncContents();

    QHelpEngine* m_engine;
    QTabWidget* m_tabs;
    QTextBrowser* m_browser;
    bool m_valid = false;
};

} // namespace vello
