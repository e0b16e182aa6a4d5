// The help of the program: one help window over the help collection built from resources/help, opened
// at its contents, index, full-text search or the topic of a help context number.
#pragma once

#include <QString>

namespace vello {

class HelpWindow;

// The shipped help collection (.qhc, with its .qch beside it). Default: <application folder>/help/vello.qhc.
// The window works on a copy in the user's data folder, because the search index is written beside it.
void SetHelpFile(const QString& collectionFile);
QString HelpFile();

void ShowHelpContents();
void ShowHelpIndex();
void ShowHelpSearch();
// Opens the topic mapped to a help context number (1000 the main window, 2200 signal detection theory, ...);
// an unknown number opens the contents.
void ShowHelpTopic(int helpContextId);
// Closes the help window, if one is open.
void CloseHelp();

// The open help window, or null.
HelpWindow* CurrentHelpWindow();

} // namespace vello
