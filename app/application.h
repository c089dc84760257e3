#pragma once

#include "application_rules.h"

#include <QApplication>
#include <QString>
#include <string>
#include <utility>

/// The application title for a program file by varnholt::applicationTitleFor(),
/// with Qt's lower case for the letters of every script ("/opt/ConvTool.exe"
/// gives "Convtool", "/opt/ÉTOILE" gives "Étoile").
QString applicationTitleFor(const QString &programPath);

/// The title of the running program, made once from its file name. It captions
/// the application-level error box and the plain message boxes.
QString applicationTitle();

/// Shows the application-level error box with `text` as it stands: the
/// application title as caption, the critical icon, one OK button, centred on
/// the screen and owned by the active window. Returns when the user has closed it.
void showErrorBox(const std::string &text);

/// Runs `command` as varnholt::runCommand() does, in this window's
/// application-level error box: an error it throws is shown there and goes no
/// further, so that none crosses Qt's event handling.
template <class Command> void runCommand(Command &&command) noexcept
{
    varnholt::runCommand(std::forward<Command>(command), showErrorBox);
}

/// The program's application object: carries the title and the program icon.
class VarnholtApplication : public QApplication {
    Q_OBJECT
public:
    VarnholtApplication(int &argc, char **argv);
};
