#include <QApplication>
#include <QIcon>
#include <QMainWindow>
#include <QSurfaceFormat>

int main(int argc, char** argv)
{
    QSurfaceFormat format;
    format.setSamples(8);
    QSurfaceFormat::setDefaultFormat(format);

    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Marvok"));
    QApplication::setApplicationName(QStringLiteral("Marvok"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/appicons/logo.svg")));
    QMainWindow window;
    window.show();
    return application.exec();
}
