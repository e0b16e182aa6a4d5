// Sample links from the help: the name is looked up in the samples folder only, so a link cannot reach
// any other file.
#include "app/vello/SampleOpener.h"

#include "core/Application.h"
#include "core/HostError.h"
#include "core/UserInterface.h"
#include "workbooks/ExcelInterface.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace vello {

SampleOpener::SampleOpener(QString samplesFolder, QObject* parent) : QObject(parent), m_folder(std::move(samplesFolder)) {}

void SampleOpener::open(const QUrl& url) {
    const QString name = QFileInfo(url.path()).fileName();
    const QString path = QDir(m_folder).filePath(name);
    if (!ExcelApp || name.isEmpty()) return;
    try {
        ExcelApp->openWorkbook(path.toStdString());
        ExcelApp->setVisible(true);
        ExcelApp->userInterface().activateWindow();
    } catch (const HostError& e) {
        QMessageBox::critical(nullptr, tr("Error"), QString::fromStdString(e.what()));
    }
}

} // namespace vello
