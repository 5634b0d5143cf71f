/*
 * Checks that the active rows of marvok_users reach Application's user list, and from there the
 * current name and the switchers in open windows. Rows are added either by SQL on the test's own
 * connection or through OperatorsConfigWindow. Application fetches the list through the storage
 * thread and announces it with userListChanged, which the functions wait for. init() empties the
 * table and lets outstanding lists arrive first, because a late one would upset the signal counts
 * and comparisons of the next function.
 */
#include "app/Application.h"
#include "app/OperatorsConfigWindow.h"
#include "storage/StorageInterface.h"
#include "support/ApplicationTestMain.h"
#include "support/RequestWaiter.h"
#include "support/TestDatabase.h"
#include "widgets/ChangeOperatorAction.h"
#include "widgets/MarvokWindow.h"
#include "widgets/OperatorSwitcher.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSemaphore>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <memory>

class TestOperators : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void noActiveOperatorKeepsTheRestoredName();
    void firstOperatorReplacesAnUnlistedName();
    void sameNameTwiceMakesOneRow();
    void emptyNameStillClearsAndRefreshes();
    void choosingANameReachesEveryWindow();
    void namesShowAsTheyAre();
    void leftClickOpensTheMenuOthersDoNot();
    void inactiveOperatorsAreNotListed();
    void listIsACopyTakenWhenTheAnswerArrives();
    void overlappingRefreshesEndWithTheLatestList();

private:
    static Application* application();
    static QStringList menuNames(const OperatorSwitcher& switcher);
    static StorageInterface* storage();
    void addOperator(OperatorsConfigWindow& window, const QString& name);
    int rowsNamed(const QString& name);
    void waitForList();
    // Puts active operators into the table and waits for the list to name
    // them all.
    void addRows(const QStringList& names);

    std::unique_ptr<TestDatabase> m_database;
};

Application* TestOperators::application()
{
    return qobject_cast<Application*>(QCoreApplication::instance());
}

// Returns the text as the menu holds it, shortcut markers included, so a name with "&" may differ
// from what is drawn.
QStringList TestOperators::menuNames(const OperatorSwitcher& switcher)
{
    QStringList names;
    for (QAction* action : switcher.operatorMenu()->actions()) {
        names.append(action->text());
    }
    return names;
}

StorageInterface* TestOperators::storage()
{
    return application()->getStorageInterface();
}

// Expects an empty table, as init() leaves it, because only the list's size is compared: with one
// row already there, adding two would give three and the wait would time out.
void TestOperators::addRows(const QStringList& names)
{
    for (const QString& name : names) {
        QSqlQuery query(m_database->connection());
        query.prepare("INSERT INTO marvok_users (name, password, active, auto_login) "
                      "VALUES (:name, NULL, true, false)");
        query.bindValue(":name", name);
        QVERIFY(query.exec());
    }
    // Rows inserted by SQL are not announced to Application, so it has to be asked to read them.
    application()->refreshUserList();
    QTRY_VERIFY_WITH_TIMEOUT(application()->userList().size() == names.size(), 10000);
}

// Call this straight after a refresh, with no event handling in between. The spy starts only here,
// which is early enough because the answer is delivered by the event loop, and that runs next
// inside wait().
void TestOperators::waitForList()
{
    QSignalSpy listed(application(), &Application::userListChanged);
    QVERIFY(listed.wait(10000));
}

// Uses the first line edit and the first push button found in the window. It returns once a new
// list has arrived and the edit is empty again, so callers can look at the results at once. A
// failed check leaves only this helper, not the function that called it.
void TestOperators::addOperator(OperatorsConfigWindow& window, const QString& name)
{
    QSignalSpy listed(application(), &Application::userListChanged);
    auto* edit = window.findChild<QLineEdit*>();
    edit->setText(name);
    window.findChild<QPushButton*>()->click();
    QVERIFY(listed.wait(10000));
    QCOMPARE(edit->text(), QString());
}

int TestOperators::rowsNamed(const QString& name)
{
    QSqlQuery query(m_database->connection());
    query.prepare("SELECT count(*) FROM marvok_users WHERE name = :name");
    query.bindValue(":name", name);
    if (!query.exec() || !query.next()) {
        // No caller expects -1, so a failed query cannot pass for "no such row".
        return -1;
    }
    return query.value(0).toInt();
}

void TestOperators::initTestCase()
{
    // Started without "currentOperator": no name, and nothing written.
    QCOMPARE(application()->userName(), QString());
    QVERIFY(!QSettings().contains("currentOperator"));

    m_database = std::make_unique<TestDatabase>();
    QVERIFY2(m_database->create(), qPrintable(m_database->errorString()));
    application()->setUserName("Restored");
    QSignalSpy listed(application(), &Application::userListChanged);
    // Leads to a new list without a refresh being asked for, so the signal shows that the storage
    // is up again.
    application()->resetStorage();
    QVERIFY(listed.wait(10000));
}

// Every function starts with no operator in the table, none listed, and
// "Restored" as the name restored at start, with no list still to come.
void TestOperators::init()
{
    QVERIFY(m_database->exec("DELETE FROM marvok_users"));
    // Not the name of a row, yet it stays as long as the list is empty, which gives the functions
    // a known name to start from.
    application()->setUserName("Restored");
    application()->refreshUserList();
    QTRY_VERIFY_WITH_TIMEOUT(application()->userList().isEmpty(), 10000);
    // Served in the order sent: a refresh sent as that list came is in.
    RequestInfo served(Request_None);
    QVERIFY(sendAndWait(*storage(), served));
    QVERIFY(application()->userList().isEmpty());
}

void TestOperators::noActiveOperatorKeepsTheRestoredName()
{
    MarvokWindow window("TestWindow");
    auto* switcher = window.findChild<OperatorSwitcher*>();
    QVERIFY(application()->userList().isEmpty());
    QVERIFY(switcher->operatorMenu()->actions().isEmpty());
    QCOMPARE(switcher->shownName(), QStringLiteral("Restored"));
    QCOMPARE(application()->userName(), QStringLiteral("Restored"));
}

void TestOperators::firstOperatorReplacesAnUnlistedName()
{
    // Opened before the operator is added, to show that a window already open, and not only the
    // one used for adding, takes over the new list.
    MarvokWindow other("TestWindow");
    OperatorsConfigWindow window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Configure Operators - Marvok"));
    addOperator(window, "Ana");
    QCOMPARE(application()->userList(), QStringList{"Ana"});
    // "Restored" is not in the new list, so the listed name takes its place and is written to the
    // settings as well.
    QCOMPARE(application()->userName(), QStringLiteral("Ana"));
    QCOMPARE(QSettings().value("currentOperator").toString(), QStringLiteral("Ana"));
    for (OperatorSwitcher* switcher :
         {window.findChild<OperatorSwitcher*>(), other.findChild<OperatorSwitcher*>()}) {
        QCOMPARE(menuNames(*switcher), QStringList{"Ana"});
        QCOMPARE(switcher->shownName(), QStringLiteral("Ana"));
    }
}

void TestOperators::sameNameTwiceMakesOneRow()
{
    OperatorsConfigWindow window;
    addOperator(window, "Ben");
    // The second add still has to clear the edit and bring a new list, which addOperator() checks;
    // only the row must not be doubled.
    addOperator(window, "Ben");
    QCOMPARE(rowsNamed("Ben"), 1);
    QCOMPARE(application()->userList().count("Ben"), 1);
}

void TestOperators::emptyNameStillClearsAndRefreshes()
{
    OperatorsConfigWindow window;
    const QStringList before = application()->userList();
    // addOperator() waits for a list and for an empty edit, so it would fail if the window simply
    // ignored an empty name.
    addOperator(window, QString());
    QCOMPARE(application()->userList(), before);
    QCOMPARE(rowsNamed(QString()), 0);
}

void TestOperators::choosingANameReachesEveryWindow()
{
    addRows({"Ana", "Ben"});
    MarvokWindow first("TestWindow");
    MarvokWindow second("OtherWindow");
    auto* switcher = first.findChild<OperatorSwitcher*>();
    QAction* ben = nullptr;
    for (QAction* action : switcher->operatorMenu()->actions()) {
        if (action->text() == "Ben") {
            ben = action;
        }
    }
    // The cast gives null both for an action that was not found and for one of another type, so
    // one check covers both.
    QVERIFY(qobject_cast<ChangeOperatorAction*>(ben));
    ben->trigger();
    // Compared without waiting: the choice has to reach the application, the settings and both
    // windows before trigger() returns.
    QCOMPARE(application()->userName(), QStringLiteral("Ben"));
    QCOMPARE(QSettings().value("currentOperator").toString(), QStringLiteral("Ben"));
    QCOMPARE(second.findChild<OperatorSwitcher*>()->shownName(), QStringLiteral("Ben"));
    QCOMPARE(switcher->shownName(), QStringLiteral("Ben"));
}

void TestOperators::namesShowAsTheyAre()
{
    OperatorsConfigWindow window;
    addOperator(window, "Tom & Jerry");
    addOperator(window, "<b>Bold</b>");
    auto* switcher = window.findChild<OperatorSwitcher*>();
    QAction* tom = nullptr;
    // iconText() drops one "&" of a pair, so a menu text of "Tom && Jerry" gives "Tom & Jerry". A
    // menu text of "Tom & Jerry" would lose its only "&", and no action would match.
    for (QAction* action : switcher->operatorMenu()->actions()) {
        // What the menu draws: a single "&" would mark the next letter as a
        // shortcut and vanish.
        if (action->iconText() == "Tom & Jerry") {
            tom = action;
        }
    }
    QVERIFY(tom);
    tom->trigger();
    QCOMPARE(application()->userName(), QStringLiteral("Tom & Jerry"));
    QCOMPARE(rowsNamed("Tom & Jerry"), 1);

    application()->setUserName("<b>Bold</b>");
    auto* label = switcher->findChild<QLabel*>();
    QCOMPARE(label->text(), QStringLiteral("<b>Bold</b>"));
    // text() returns the tags whether or not they are drawn as markup, so it is the format that
    // shows the name appears literally.
    QCOMPARE(label->textFormat(), Qt::PlainText);
}

void TestOperators::leftClickOpensTheMenuOthersDoNot()
{
    addRows({"Ana"});
    MarvokWindow window("TestWindow");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* switcher = window.findChild<OperatorSwitcher*>();

    bool opened = false;
    // Has to be started before the click: the open menu holds the click in an event loop of its
    // own, in which this timer fires, notes that the menu is visible and closes it. Without the
    // close, mouseClick() would not return.
    QTimer::singleShot(100, this, [&] {
        opened = switcher->operatorMenu()->isVisible();
        switcher->operatorMenu()->close();
    });
    QTest::mouseClick(switcher, Qt::LeftButton);
    QVERIFY(opened);

    QTest::mouseClick(switcher, Qt::RightButton);
    QVERIFY(!switcher->operatorMenu()->isVisible());
    // Rules out a popup of another kind as well, such as a context menu.
    QVERIFY(!QApplication::activePopupWidget());
}

void TestOperators::inactiveOperatorsAreNotListed()
{
    addRows({"Ana", "Ben"});
    // Ana was listed by addRows() just before, so her absence below comes from this change and not
    // from a row that never arrived.
    QVERIFY(m_database->exec("UPDATE marvok_users SET active = false WHERE name = 'Ana'"));
    application()->refreshUserList();
    waitForList();
    QVERIFY(!application()->userList().contains("Ana"));
    QVERIFY(application()->userList().contains("Ben"));
}

void TestOperators::listIsACopyTakenWhenTheAnswerArrives()
{
    const QStringList before = application()->userList();
    QVERIFY(m_database->exec("INSERT INTO marvok_users (name, password, active, auto_login) "
                             "VALUES ('Cleo', NULL, true, false)"));
    QSignalSpy listed(application(), &Application::userListChanged);
    application()->refreshUserList();
    // Once the storage thread has served a request sent after the list, it
    // has answered the list too; until that answer has been delivered here
    // (no event is handled meanwhile) the list is the one last delivered.
    RequestInfo after(Request_None);
    QSemaphore served;
    // Direct, so the lambda runs in the thread that emits the signal. A queued call would need
    // this thread's event loop, which stands still while tryAcquire() blocks.
    connect(
        &after, &RequestInfo::requestFinished, &after, [&served] { served.release(); },
        Qt::DirectConnection);
    storage()->sendRequest(&after);
    QVERIFY(served.tryAcquire(1, 10000));
    // The answer that names Cleo is waiting to be delivered by now, so an unchanged list shows
    // that nothing the storage thread does alters it directly.
    QCOMPARE(application()->userList(), before);
    QVERIFY(listed.wait(10000));
    QVERIFY(application()->userList().contains("Cleo"));
}

void TestOperators::overlappingRefreshesEndWithTheLatestList()
{
    QSignalSpy listed(application(), &Application::userListChanged);
    application()->refreshUserList();
    QVERIFY(m_database->exec("INSERT INTO marvok_users (name, password, active, auto_login) "
                             "VALUES ('Dan', NULL, true, false)"));
    application()->refreshUserList();
    application()->refreshUserList();
    // Three refreshes give two lists: the first call sends a request, and the other two, made
    // while it is out, share the next one. Dan was inserted after the first request was sent, so
    // only the second list is sure to name him.
    QTRY_COMPARE_WITH_TIMEOUT(listed.count(), 2, 10000);
    QVERIFY(application()->userList().contains("Dan"));
    // Refreshes asked for while one is out are folded into one more: a
    // third list would have been sent as the second came, ahead of this.
    RequestInfo after(Request_None);
    QVERIFY(sendAndWait(*storage(), after));
    // The wait above ended as soon as the count was 2 and could not have seen a third list, hence
    // the second look.
    QCOMPARE(listed.count(), 2);
}

MARVOK_APPLICATION_TEST_MAIN(TestOperators)
#include "tst_operators.moc"
