// scripts/sample-roastery-data: the rows it adds are what a new batch window
// offers, a second run adds nothing, and a database without tables is
// refused. It writes into the database "marvok" as the user "marvok", so it
// runs on a private cluster.
#include "app/Application.h"
#include "roasting/NewBatchWindow.h"
#include "storage/CheckDatabase.h"
#include "storage/StorageInterface.h"
#include "support/ApplicationTestMain.h"
#include "support/TestCluster.h"

#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>

namespace {

// A name of its own keeps this connection apart from the default one and from those the
// application opens.
const QString ConnectionName = QStringLiteral("sampleData");

// An exit code of -1 stands for a script that did not start, did not finish in time or crashed. A
// script's own codes are not negative, so the two cannot be mixed up.
struct ScriptRun
{
    int exitCode = -1;
    QString output;
};

// Needs MARVOK_SOURCE_DIR, which initTestCase() checks. The script inherits the test's environment
// with the cluster directory added, and its error output is merged into the normal output so that
// messages on either can be searched.
ScriptRun runScript(const QString& clusterDirectory)
{
    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MARVOK_CLUSTER_DIR"), clusterDirectory);
    script.setProcessEnvironment(environment);
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(qEnvironmentVariable("MARVOK_SOURCE_DIR") + "/scripts/sample-roastery-data",
                 QStringList());
    ScriptRun run;
    // Also false when the script could not be started. The second wait lets the killed process end
    // before the QProcess is destroyed.
    if (!script.waitForFinished(60000)) {
        script.kill();
        script.waitForFinished();
        return run;
    }
    run.output = QString::fromLocal8Bit(script.readAll());
    run.exitCode = script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
    return run;
}

// Returns the first column of each row as text. A failed statement gives one "error: ..." entry,
// since next() then finds no rows, and the comparison in the test shows the database's own
// message.
QStringList column(QSqlDatabase& database, const QString& statement)
{
    QSqlQuery query(database);
    QStringList values;
    if (!query.exec(statement)) {
        values.append(QStringLiteral("error: ") + query.lastError().text());
    }
    while (query.next()) {
        values.append(query.value(0).toString());
    }
    return values;
}

} // namespace

class NewBatchWindowSampleTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void refusesADatabaseWithoutTables();
    void addsRowsTheBatchWindowOffersOnce();

private:
    QString clusterDirectory() const;
    // Runs the statements as the cluster's superuser; false after the first
    // that fails, which is logged.
    bool administer(const QStringList& statements);

    // One server for all functions; init() replaces just the database in it.
    TestCluster m_cluster;
};

QString NewBatchWindowSampleTest::clusterDirectory() const
{
    // The script wants the directory above the sockets: a socket directory /tmp/c/socket would
    // give /tmp/c.
    return QFileInfo(m_cluster.socketDirectory()).path();
}

void NewBatchWindowSampleTest::initTestCase()
{
    QVERIFY(!qEnvironmentVariableIsEmpty("MARVOK_SOURCE_DIR"));
    QVERIFY2(m_cluster.start(), qPrintable(m_cluster.errorString()));
    // A role belongs to the whole cluster and outlives a dropped database, so it is created once
    // here and not in init().
    QVERIFY(administer({"CREATE ROLE marvok LOGIN"}));
}

void NewBatchWindowSampleTest::init()
{
    // The script writes into the one database "marvok", so every function
    // starts from one without tables, whatever ran before it. A batch window
    // of an earlier function may still be connected to it.
    QVERIFY(administer(
        {"DROP DATABASE IF EXISTS marvok WITH (FORCE)", "CREATE DATABASE marvok OWNER marvok"}));
    // Connected as "marvok" and not as the superuser, so that tables made over this connection
    // belong to the user the script writes as.
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), ConnectionName);
    database.setHostName(m_cluster.socketDirectory());
    database.setUserName(QStringLiteral("marvok"));
    database.setDatabaseName(QStringLiteral("marvok"));
    QVERIFY2(database.open(), qPrintable(database.lastError().text()));
}

void NewBatchWindowSampleTest::cleanup()
{
    // The temporary handle is gone at the end of this statement; removeDatabase() warns about a
    // connection that is still in use.
    QSqlDatabase::database(ConnectionName).close();
    QSqlDatabase::removeDatabase(ConnectionName);
}

bool NewBatchWindowSampleTest::administer(const QStringList& statements)
{
    bool done = true;
    {
        // The inner block ends the lives of the handle and the query before removeDatabase() is
        // called.
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), "sampleAdmin");
        admin.setHostName(m_cluster.socketDirectory());
        admin.setUserName(m_cluster.superUser());
        // A database cannot be dropped from a session connected to it, so the statements run from
        // "postgres".
        admin.setDatabaseName(QStringLiteral("postgres"));
        done = admin.open();
        QSqlQuery query(admin);
        for (const QString& statement : statements) {
            // Statements go out one by one because PostgreSQL refuses to create or drop a database
            // inside a transaction, which several in one string would form. After a failure, or
            // without a connection, the rest are skipped.
            if (done && !query.exec(statement)) {
                qWarning().noquote() << statement << query.lastError().text();
                done = false;
            }
        }
        if (!admin.isOpen()) {
            qWarning().noquote() << admin.lastError().text();
        }
        admin.close();
    }
    QSqlDatabase::removeDatabase("sampleAdmin");
    return done;
}

void NewBatchWindowSampleTest::refusesADatabaseWithoutTables()
{
    const ScriptRun run = runScript(clusterDirectory());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.output.contains("start Marvok with scripts/run once"), qPrintable(run.output));

    // Both refusals exit with 1, so the printed text is what tells a missing cluster from missing
    // tables.
    const ScriptRun nowhere = runScript(QDir::temp().filePath("no-such-marvok-cluster"));
    QCOMPARE(nowhere.exitCode, 1);
    QVERIFY2(nowhere.output.contains("No Marvok database"), qPrintable(nowhere.output));
}

void NewBatchWindowSampleTest::addsRowsTheBatchWindowOffersOnce()
{
    // The tables as the application makes them on its first connect.
    QSqlDatabase database = QSqlDatabase::database(ConnectionName);
    CheckDatabase check;
    check.usePsqlConnection(database);

    // The second run must succeed as well. The checks that follow would catch doubled rows: two
    // purchases and not four, a quantity of 132 and not 264.
    for (int run = 0; run < 2; ++run) {
        const ScriptRun result = runScript(clusterDirectory());
        QVERIFY2(result.exitCode == 0, qPrintable(result.output));
    }
    QCOMPARE(column(database,
                    "SELECT concat_ws('|', name, quantity, "
                    "(SELECT conversion FROM lb_bag_conversion WHERE item = id)) "
                    "FROM coffees ORDER BY name"),
             (QStringList{"Sample Brazil Cerrado|132|132", "Sample Kenya AA|132|132"}));
    QCOMPARE(column(database, "SELECT count(*) FROM purchase"), QStringList{"2"});
    QCOMPARE(column(database,
                    "SELECT name FROM items WHERE id IN (SELECT item FROM "
                    "current_items) ORDER BY name"),
             (QStringList{"Sample Espresso", "Sample House Blend"}));

    // A batch window on this database offers them.
    QSettings settings;
    settings.beginGroup(QStringLiteral("database"));
    // The PostgreSQL client takes a host that starts with a slash as the directory of a Unix
    // socket.
    settings.setValue(QStringLiteral("hostName"), m_cluster.socketDirectory());
    settings.setValue(QStringLiteral("databaseName"), QStringLiteral("marvok"));
    settings.setValue(QStringLiteral("userName"), QStringLiteral("marvok"));
    settings.endGroup();
    // Has to follow the settings above, so that the storage connects to the database they name.
    qobject_cast<Application*>(QCoreApplication::instance())->getStorageInterface()->sendReset();

    QPointer<NewBatchWindow> window = new NewBatchWindow;
    window->show();
    auto* chooser = window->findChild<QComboBox*>(QStringLiteral("itemChooser"));
    // The entry at index 0 is there without any data; the two sample plans make it three.
    QTRY_COMPARE_WITH_TIMEOUT(chooser->count(), 3, 20000);
    QCOMPARE(chooser->itemText(1), QString("Sample Espresso"));
    QCOMPARE(chooser->itemText(2), QString("Sample House Blend"));
    auto* table = window->findChild<QTableView*>();
    // Opening the editor of the first row is what creates the combo box with the coffees, so it
    // can be found just after this.
    table->edit(table->model()->index(0, 1));
    auto* editor = table->findChild<QComboBox*>();
    QVERIFY(editor);
    QCOMPARE(editor->count(), 2);
    QVERIFY(editor->itemText(0).startsWith("Sample Brazil Cerrado ("));
    QVERIFY(editor->itemText(1).startsWith("Sample Kenya AA ("));
    window->close();
    // The window deletes itself after closing, through the event loop, hence the wait.
    QTRY_VERIFY(window.isNull());
}

MARVOK_APPLICATION_TEST_MAIN(NewBatchWindowSampleTest)
#include "tst_newbatchwindowsample.moc"
