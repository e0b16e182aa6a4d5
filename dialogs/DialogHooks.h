// The services an analysis dialog borrows from the rest of the program: how a help topic is opened and
// where the application folder is. The main window sets the help hook. Message boxes go through
// dialogs/MessageBoxes.h, the one presenter of every window, which tests replace so that no box blocks
// them.
#pragma once

#include "core/Message.h"

#include <QString>

#include <functional>

class QWidget;

namespace vello {

class DialogHooks {
public:
    using HelpTopicOpener = std::function<void(int contextId)>;
    using FolderProvider = std::function<QString()>;

    // Opens the help viewer at a topic. Does nothing until the main window sets it.
    static void showHelpTopic(int contextId);
    static void setHelpTopicOpener(HelpTopicOpener opener);

    // The folder that holds the program and its memory files, without a trailing separator.
    static QString applicationFolder();
    static void setApplicationFolderProvider(FolderProvider provider);

    // Where the memory files live: the application folder when it can be written (a developer build, a
    // private copy), otherwise the user's own data folder (an installed, read-only /usr/lib/vello).
    static QString memoryFolder();
};

} // namespace vello
