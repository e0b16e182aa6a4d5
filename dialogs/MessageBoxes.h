// The message boxes of the program: a Message (text, title, icon) shown with one OK button. Tests put a
// recorder in place of the boxes, so that no modal box waits for a click.
#pragma once

#include "core/Message.h"

#include <functional>

class QWidget;

namespace vello {

using MessagePresenter = std::function<void(QWidget* parent, const Message& message)>;

// Shows the message modally and returns when the user has dismissed it.
void ShowMessage(QWidget* parent, const Message& message);

// Replaces how messages are shown; an empty presenter restores the real boxes. Returns the previous one.
MessagePresenter SetMessagePresenter(MessagePresenter presenter);

} // namespace vello
