#include "DialogTestBench.h"

#include "core/Application.h"
#include "core/Workbook.h"
#include "dialogs/AnalysisDialogs.h"
#include "dialogs/DialogHooks.h"
#include "dialogs/MemoryFile.h"
#include "dialogs/MessageBoxes.h"
#include "spreadsheet/host/EngineApplication.h"
#include "workbooks/ExcelInterface.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace vello {
namespace {

std::vector<CellValue> numbers(std::initializer_list<double> values)
{
    std::vector<CellValue> cells;
    for (double v : values)
        cells.push_back(CellValue::number(v));
    return cells;
}

QWidget* control(QWidget* dialog, const QString& name)
{
    auto* widget = dialog->findChild<QWidget*>(name);
    if (!widget)
        qFatal("no control named %s", qPrintable(name));
    return widget;
}

} // namespace

std::vector<DialogTestBench::Column> DialogTestBench::standardData()
{
    std::vector<CellValue> words;
    for (const char* w : {"yes", "no", "yes", "yes", "no", "no", "yes", "no", "yes", "no"})
        words.push_back(CellValue::text(w));
    return {
        {"Crit", numbers({1, 0, 1, 1, 0, 0, 1, 0, 1, 0})},
        {"Judg", numbers({1, 0, 0, 1, 1, 0, 1, 0, 1, 1})},
        {"Words", words},
        {"Short", numbers({0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9})},
        {"Member", numbers({0, 0.25, 0.5, 0.75, 1, 0.9, 0.1, 0.6, 0.4, 0.3})},
        {"Big", numbers({0.2, 0.4, 1.5, 0.1, 0, 0.3, 0.9, 0.8, 0.7, 0.6})},
    };
}

DialogTestBench::DialogTestBench() : DialogTestBench(standardData()) {}

DialogTestBench::DialogTestBench(const std::vector<Column>& columns, const std::string& version)
{
    SetMessagePresenter([this](QWidget*, const Message& m) { messages.push_back(m); });
    DialogHooks::setHelpTopicOpener([this](int id) { helpTopics.push_back(id); });
    const QString folder = m_folder.path();
    DialogHooks::setApplicationFolderProvider([folder] { return folder; });

    engine::EngineSettings settings;
    settings.applicationFolder = VELLO_TEST_APPLICATION_FOLDER;
    settings.version = version;
    StartExcel(engine::applicationFactory(settings), [this](const Message& m) { messages.push_back(m); });
    m_book = ExcelApp->addWorkbook();
    auto sheet = m_book->worksheet(1);
    sheet->setName("Data");
    int column = 1;
    for (const auto& [name, values] : columns) {
        sheet->setValue(1, column, CellValue::text(name));
        for (std::size_t i = 0; i < values.size(); ++i)
            sheet->setValue(static_cast<int>(i) + 2, column, values[i]);
        ++column;
    }
    sheet->activate();
    sheet->protect();
    m_book->protect();
}

DialogTestBench::~DialogTestBench()
{
    SetMessagePresenter({});
    DialogHooks::setHelpTopicOpener({});
    DialogHooks::setApplicationFolderProvider({});
    if (m_book && m_book->isOpen()) {
        m_book->setSaved(true);
        m_book->close(false);
    }
    ExcelApp.reset();
}

std::unique_ptr<QDialog> DialogTestBench::open(int analysisKind)
{
    return createAnalysisDialog(static_cast<AnalysisKind>(analysisKind), nullptr);
}

std::vector<std::string> DialogTestBench::sheetNames() const
{
    std::vector<std::string> names;
    for (int i = 1; i <= m_book->sheetCount(); ++i)
        names.push_back(m_book->sheet(i)->name());
    return names;
}

void DialogTestBench::set(QWidget* dialog, const QString& settings)
{
    for (const QString& setting : settings.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype equals = setting.indexOf(u'=');
        const QString name = setting.left(equals);
        const QString value = setting.mid(equals + 1);
        QWidget* widget = control(dialog, name);
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            MemoryFile::SelectComboItem(value, combo);
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            edit->setText(value);
        } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
            const QStringList names = value.split(u',', Qt::SkipEmptyParts);
            list->clearSelection();
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setSelected(names.contains(list->item(i)->text()));
        } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            check->setChecked(value == u'1');
        } else if (auto* option = qobject_cast<QRadioButton*>(widget)) {
            // An option button is chosen by choosing it; choosing another one clears it.
            if (value == u'1')
                option->setChecked(true);
        }
    }
}

QString DialogTestBench::state(QWidget* dialog, const QString& controls)
{
    QStringList parts;
    for (const QString& name : controls.split(u';', Qt::SkipEmptyParts)) {
        QWidget* widget = control(dialog, name);
        QString value;
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            value = combo->currentText();
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            value = edit->text();
        } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
            QStringList selected;
            for (int i = 0; i < list->count(); ++i) {
                if (list->item(i)->isSelected())
                    selected.append(list->item(i)->text());
            }
            value = selected.join(u',');
        } else if (auto* check = qobject_cast<QAbstractButton*>(widget)) {
            value = check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        }
        parts.append(name + u'=' + value);
    }
    return parts.join(u';');
}

void DialogTestBench::click(QWidget* dialog, const QString& button)
{
    auto* pushButton = dialog->findChild<QPushButton*>(button);
    if (!pushButton)
        qFatal("no button named %s", qPrintable(button));
    pushButton->click();
}

} // namespace vello
