/*
 * Sets the default surface format, shows the launcher, runs the event loop and returns its exit
 * code.
 */
#include "app/Application.h"
#include "app/LaunchWindow.h"

#include <QIcon>
#include <QSurfaceFormat>

int main(int argc, char** argv)
{
    // Before any application object exists, so every window gets it.
    QSurfaceFormat format;
    format.setSamples(8);
    QSurfaceFormat::setDefaultFormat(format);

    auto* application = new Application(argc, argv);
    // Serves as the default for windows that set no icon themselves.
    Application::setWindowIcon(QIcon(QStringLiteral(":/appicons/logo.svg")));
    auto* launcher = new LaunchWindow;
    launcher->show();
    const int exitCode = application->exec();
    delete application;
    return exitCode;
}
