#ifndef TESTMAIN_H
#define TESTMAIN_H

#include "support/IsolatedSettings.h"

#include <QApplication>
#include <QTest>

// Like QTEST_MAIN, with the application named as Marvok names itself and the
// settings store moved to a temporary directory first.
#define MARVOK_TEST_MAIN(TestObject)                                                               \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        IsolatedSettings isolatedSettings;                                                         \
        QApplication application(argc, argv);                                                      \
        QApplication::setOrganizationName(QStringLiteral("Marvok"));                               \
        QApplication::setApplicationName(QStringLiteral("Marvok"));                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

#endif
