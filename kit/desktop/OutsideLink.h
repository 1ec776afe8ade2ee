#pragma once

#include <QUrl>

class QWidget;

namespace tf::kit {

class Prompter;
class Workspace;

// Opens an address someone else wrote. Web and mail addresses open at
// once; any other scheme (a file, a share, another program's) only after
// the user agreed in a sheet on `window`. Nothing goes through a shell.
// The answer may come later: nothing waits for it.
void openOutsideLink(const QUrl& url, Workspace& workspace, Prompter& prompter, QWidget* window);

// True for http, https and mailto, which open without asking.
bool opensWithoutAsking(const QUrl& url);

} // namespace tf::kit
