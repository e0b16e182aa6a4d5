// The program's message boxes: one OK button, always above the topmost windows, text that can be copied.
#include "dialogs/MessageBoxes.h"

#include <QMessageBox>
#include <QString>

namespace vello {

namespace {

MessagePresenter& presenter() {
    static MessagePresenter current;
    return current;
}

QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Information: break;
    }
    return QMessageBox::Information;
}

} // namespace

void ShowMessage(QWidget* parent, const Message& message) {
    if (presenter()) {
        presenter()(parent, message);
        return;
    }
    QMessageBox box(boxIcon(message.icon), QString::fromStdString(message.title), QString::fromStdString(message.text),
                    QMessageBox::Ok, parent);
    // The main window floats above everything; a box hidden under it could never be answered.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // An address or a file name in a message can be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

MessagePresenter SetMessagePresenter(MessagePresenter replacement) {
    MessagePresenter previous = std::move(presenter());
    presenter() = std::move(replacement);
    return previous;
}

} // namespace vello
