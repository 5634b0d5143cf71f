#include "app/LaunchWindow.h"
#include "app/QuitConfirmation.h"
#include "reports/RecentProductionReport.h"
#include "roasting/NewBatchWindow.h"
#include "roasting/Roaster.h"
#include "roasting/RoastingWindow.h"
#include "support/ApplicationTestMain.h"
#include "support/BatchWindowFixture.h"

#include <QAction>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// Answers every question the application asks with the given button and
// keeps its texts; a question whose default is not No is recorded as such.
class Answerer : public QObject
{
public:
    explicit Answerer(QMessageBox::StandardButton answer)
        : m_answer(answer)
    {
        connect(&m_timer, &QTimer::timeout, this, &Answerer::look);
        m_timer.start(10);
    }

    void setAnswer(QMessageBox::StandardButton answer) { m_answer = answer; }
    QStringList questions;

private:
    void look()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            return;
        }
        const bool defaultNo = box->defaultButton() == box->button(QMessageBox::No);
        questions.append(defaultNo ? box->text() : QStringLiteral("(default not No)"));
        box->button(m_answer)->click();
    }

    QTimer m_timer;
    QMessageBox::StandardButton m_answer;
};

// Stands behind the application's own check and keeps the quit requests
// that get past it, which would otherwise end the event loops of the test.
class QuitCatcher : public QObject
{
public:
    QuitCatcher()
    {
        // Event filters run newest first, so the check is installed again
        // after this one.
        QObject* check = QCoreApplication::instance()->findChild<QuitConfirmation*>();
        QCoreApplication::instance()->removeEventFilter(check);
        QCoreApplication::instance()->installEventFilter(this);
        QCoreApplication::instance()->installEventFilter(check);
    }
    ~QuitCatcher() override { QCoreApplication::instance()->removeEventFilter(this); }

    int caught = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Quit) {
            return false;
        }
        ++caught;
        return true;
    }
};

// Sends a quit request; true when it got past the check.
bool quitRequest()
{
    QuitCatcher catcher;
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    return catcher.caught == 1;
}

QAction* quitAction(QWidget* window)
{
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->text() == QLatin1String("&Quit")) {
            return action;
        }
    }
    return nullptr;
}

} // namespace

// Quitting while a batch is recorded or not saved asks first, with No as the
// default; nothing else about quitting changes.
class QuitConfirmationTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void quitRequestAsks_data();
    void quitRequestAsks();
    void closingTheLastWindowAsks();
    void closingAnotherWindowDoesNotAsk();
    // Last: it runs the event loop to its end, which shuts the storage down.
    void quitOfEveryWindowAsks();

private:
    void show(QWidget* window);

    QPointer<Roaster> m_roaster;
    std::unique_ptr<QObject> m_roasterUser;
};

void QuitConfirmationTest::init()
{
    m_roaster = new Roaster(QString());
    m_roasterUser = std::make_unique<QObject>();
    m_roaster->addUser(m_roasterUser.get());
}

void QuitConfirmationTest::cleanup()
{
    if (m_roaster && m_roaster->isRecording()) {
        m_roaster->endBatch();
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isWindow()) {
            widget->close();
        }
    }
    m_roasterUser.reset();
    QTRY_VERIFY(m_roaster.isNull());
}

void QuitConfirmationTest::show(QWidget* window)
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void QuitConfirmationTest::quitRequestAsks_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("question");

    QTest::newRow("batch recorded") << "recording"
                                    << "A batch is being recorded. Quit anyway?";
    QTest::newRow("batch not saved") << "unsaved"
                                     << "A batch is not saved. Quit anyway?";
    QTest::newRow("batch ended that no window took") << "untaken"
                                                     << "A batch is not saved. Quit anyway?";
    QTest::newRow("batch window without a batch") << "waiting" << QString();
    QTest::newRow("roaster idle") << "idle" << QString();
}

void QuitConfirmationTest::quitRequestAsks()
{
    QFETCH(QString, situation);
    QFETCH(QString, question);

    QPointer<RoastingWindow> roasting = new RoastingWindow(m_roaster);
    show(roasting);
    QPointer<NewBatchWindow> batch = new NewBatchWindow;
    batch->setRoaster(m_roaster);
    show(batch);
    if (situation == "recording") {
        m_roaster->startBatch();
    } else if (situation == "unsaved") {
        batch->setBatchData(BatchWindowFixture::makeBatch(60000, batch));
    } else if (situation == "untaken") {
        m_roaster->startBatch();
        m_roaster->endBatch();
        QVERIFY(m_roaster->awaitsBatchWindow());
    }

    Answerer answerer(QMessageBox::No);
    if (!question.isEmpty()) {
        QVERIFY(!quitRequest());
        QCOMPARE(answerer.questions, QStringList{question});
        QVERIFY(roasting->isVisible());
        QVERIFY(batch->isVisible());
        answerer.setAnswer(QMessageBox::Yes);
    }
    QVERIFY(quitRequest());
    QCOMPARE(answerer.questions.size(), question.isEmpty() ? 0 : 2);
}

void QuitConfirmationTest::closingTheLastWindowAsks()
{
    // As in the application; the tests' harness turns it off.
    QGuiApplication::setQuitOnLastWindowClosed(true);
    QPointer<RoastingWindow> roasting = new RoastingWindow(m_roaster);
    show(roasting);
    m_roaster->startBatch();

    Answerer answerer(QMessageBox::No);
    QVERIFY(!roasting->close());
    QCOMPARE(answerer.questions, QStringList{"A batch is being recorded. Quit anyway?"});
    QVERIFY(roasting->isVisible());
    answerer.setAnswer(QMessageBox::Yes);
    QVERIFY(roasting->close());
    QCOMPARE(answerer.questions.size(), 2);
    QTRY_VERIFY(roasting.isNull());
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

void QuitConfirmationTest::closingAnotherWindowDoesNotAsk()
{
    LaunchWindow launcher;
    show(&launcher);
    QPointer<RoastingWindow> roasting = new RoastingWindow(m_roaster);
    show(roasting);
    QPointer<NewBatchWindow> batch = new NewBatchWindow;
    batch->setRoaster(m_roaster);
    show(batch);
    batch->setBatchData(BatchWindowFixture::makeBatch(60000, batch));
    m_roaster->startBatch();

    Answerer answerer(QMessageBox::No);
    QVERIFY(roasting->close());
    QVERIFY(batch->close());
    QVERIFY(answerer.questions.isEmpty());
    QTRY_VERIFY(roasting.isNull() && batch.isNull());
}

void QuitConfirmationTest::quitOfEveryWindowAsks()
{
    // The quit closes the last window too, which must not ask again.
    QGuiApplication::setQuitOnLastWindowClosed(true);
    auto* launcher = new LaunchWindow;
    show(launcher);
    auto* roasting = new RoastingWindow(m_roaster);
    show(roasting);
    auto* batch = new NewBatchWindow;
    batch->setRoaster(m_roaster);
    show(batch);
    // A window that knows nothing of roasting is covered as well.
    auto* report = new RecentProductionReport;
    show(report);
    m_roaster->startBatch();

    // Each window's Quit is refused once; the last one is let through.
    const QList<QAction*> quits{quitAction(launcher), quitAction(roasting), quitAction(batch),
                                quitAction(report)};
    for (QAction* quit : quits) {
        QVERIFY(quit);
    }
    Answerer answerer(QMessageBox::No);
    QTimer::singleShot(0, this, [&] {
        for (QAction* quit : quits) {
            quit->trigger();
        }
        answerer.setAnswer(QMessageBox::Yes);
        quitAction(roasting)->trigger();
    });
    // Should a Quit go through unasked, the loop ends early; should none go
    // through at all, this ends it.
    QTimer::singleShot(20000, this, [] { QCoreApplication::exit(99); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(answerer.questions,
             QStringList(5, QStringLiteral("A batch is being recorded. Quit anyway?")));
}

MARVOK_APPLICATION_TEST_MAIN(QuitConfirmationTest)
#include "tst_quitconfirmation.moc"
