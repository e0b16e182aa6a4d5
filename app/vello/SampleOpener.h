// Opens the sample studies that the help pages link to (vello-sample:NAME.xlsx) in the spreadsheet.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

namespace vello {

class SampleOpener : public QObject {
    Q_OBJECT
public:
    explicit SampleOpener(QString samplesFolder, QObject* parent = nullptr);

public slots:
    void open(const QUrl& url);

private:
    QString m_folder;
};

} // namespace vello
