/*
 * Checks the running application object: its identity, the operator name it restores and stores,
 * and the notices it announces. The functions share that one object and the settings behind it, so
 * a name chosen in one is still in place for the next. The last function goes through the service
 * interface and expects the same objects and signals.
 */
#include "acquisition/Phidget22Wrapper.h"
#include "app/Application.h"
#include "support/ApplicationTestMain.h"
#include "widgets/ApplicationServices.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace {

// Handed to the main macro as setup: the name must be stored before the application restores it,
// or currentOperatorIsRestored() finds no "Ana".
void rememberAnOperator()
{
    QSettings().setValue("currentOperator", "Ana");
}

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT

public:
    // Made once the application has started, before any function runs.
    TestApplication();

private slots:
    void identity();
    void currentOperatorIsRestored();
    void choosingAnOperatorIsRemembered();
    void roasterListNoticeDefaultsToTheFirstRoaster();
    void lowerLayersReachTheSameServices();

private:
    static Application* application();

    // As the application restored it at start; functions change it.
    const QString m_restoredName;
};

// Copies the name before any test function can replace it, so the check of the restored name does
// not depend on their order.
TestApplication::TestApplication()
    : m_restoredName(application()->userName())
{
}

Application* TestApplication::application()
{
    // Gives null if the running instance is of another type; identity() tests for that.
    return qobject_cast<Application*>(QCoreApplication::instance());
}

void TestApplication::identity()
{
    QVERIFY(application());
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Marvok"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Marvok"));
    QVERIFY(!QCoreApplication::organizationDomain().isEmpty());
    QVERIFY(!QApplication::windowIcon().isNull());
    QVERIFY(application()->getStorageInterface());
}

void TestApplication::currentOperatorIsRestored()
{
    QCOMPARE(m_restoredName, QStringLiteral("Ana"));
}

void TestApplication::choosingAnOperatorIsRemembered()
{
    QSignalSpy changed(application(), &Application::userNameChanged);
    application()->setUserName("Ben");
    QCOMPARE(application()->userName(), QStringLiteral("Ben"));
    QCOMPARE(QSettings().value("currentOperator").toString(), QStringLiteral("Ben"));

    // An empty name is announced and held, but the stored one stays.
    application()->setUserName(QString());
    QCOMPARE(application()->userName(), QString());
    QCOMPARE(QSettings().value("currentOperator").toString(), QStringLiteral("Ben"));
    // Both calls count, the empty name included, although only "Ben" reached the settings.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).first().toString(), QString());
}

void TestApplication::roasterListNoticeDefaultsToTheFirstRoaster()
{
    QSignalSpy changed(application(), &Application::roasterListChanged);
    application()->notifyRoasterListChanged();
    application()->notifyRoasterListChanged(3);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).first().toInt(), 0);
    QCOMPARE(changed.at(1).first().toInt(), 3);
    // The form without argument is part of the meta-object as well.
    QVERIFY(QMetaObject::invokeMethod(application(), "notifyRoasterListChanged"));
    QCOMPARE(changed.count(), 3);
}

void TestApplication::lowerLayersReachTheSameServices()
{
    ApplicationServices* services = ApplicationServices::instance();
    QVERIFY(services);
    // Compares pointers: the services must hand out the application's own objects, not
    // equivalents.
    QCOMPARE(services->storageInterface(), application()->getStorageInterface());
    QVERIFY(Phidget22Wrapper::applicationWrapper());
    QCOMPARE(Phidget22Wrapper::applicationWrapper(), application()->getPhidget22Wrapper());

    // What a window does through the services, the application announces.
    QSignalSpy nameChanged(application(), &Application::userNameChanged);
    QSignalSpy roastersChanged(application(), &Application::roasterListChanged);
    QSignalSpy listChanged(application(), &Application::userListChanged);
    services->setUserName("Cleo");
    QCOMPARE(application()->userName(), QStringLiteral("Cleo"));
    QCOMPARE(nameChanged.count(), 1);
    services->notifyRoasterListChanged(2);
    QCOMPARE(roastersChanged.count(), 1);
    QCOMPARE(roastersChanged.first().first().toInt(), 2);
    services->refreshUserList();
    // wait() accepts only a signal that arrives while it runs, so the list has to be announced
    // after refreshUserList() returns, within ten seconds.
    QVERIFY(listChanged.wait(10000));
    QCOMPARE(services->userList(), application()->userList());
}

MARVOK_APPLICATION_TEST_MAIN_WITH_SETUP(TestApplication, rememberAnOperator)
#include "tst_application.moc"
