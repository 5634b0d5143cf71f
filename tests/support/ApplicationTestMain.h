#ifndef APPLICATIONTESTMAIN_H
#define APPLICATIONTESTMAIN_H

#include "app/Application.h"
#include "support/IsolatedSettings.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

// Like MARVOK_TEST_MAIN, but with the real Application (storage thread,
// operator list and all), for tests of windows and widgets that reach it.
// The settings store is moved to a temporary directory first.
//
// MARVOK_APPLICATION_TEST_MAIN_WITH_SETUP(Test, setup) calls setup() after
// the store has moved and before the Application is built: it may write
// settings (for instance the "database" group) that the storage thread is
// to see from its first connect. It cannot use the SQL drivers yet, so a
// test that creates its database in initTestCase() writes the "database"
// group there (TestDatabase::create() does) and calls resetStorage(), then
// waits for userListChanged.
//
// The tests start once the operator list of the first connect attempt has
// come back, so no storage request of the start-up is still out. No event
// loop of the application's own runs, so closing the last window quits
// nothing: quitOnLastWindowClosed is off, and with it the question asked
// before such a close would quit.
#define MARVOK_APPLICATION_TEST_MAIN_WITH_SETUP(TestObject, setup)                                 \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        IsolatedSettings isolatedSettings;                                                         \
        QCoreApplication::setOrganizationName(QStringLiteral("Marvok"));                           \
        QCoreApplication::setApplicationName(QStringLiteral("Marvok"));                            \
        setup();                                                                                   \
        Application application(argc, argv);                                                       \
        Application::setQuitOnLastWindowClosed(false);                                             \
        QSignalSpy firstUserList(&application, &Application::userListChanged);                     \
        firstUserList.wait(10000);                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

#define MARVOK_APPLICATION_TEST_MAIN(TestObject)                                                   \
    MARVOK_APPLICATION_TEST_MAIN_WITH_SETUP(TestObject, [] {})

#endif
