#include "storage/StorageWorker.h"

#include "storage/BatchSave.h"
#include "storage/CheckDatabase.h"
#include "storage/PasswordStore.h"
#include "storage/PostgresHandle.h"
#include "storage/RequestInfo.h"

#include <QDebug>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The count is kept in the request, so nested calls share it: a request that keeps failing runs
// once and then three times more before its error is reported.
const int MaximumRetries = 3;

// Without a bound, a host that never answers holds the storage thread (and
// with it every request and the shutdown) for as long as the network stack
// keeps trying. A shared server that goes away from the network while a
// statement waits shows as silence: keepalives probe an idle connection
// after 10 s and give up after three unanswered probes 5 s apart, and data
// sent but not acknowledged for 30 s ends the connection. A local socket
// ignores both.
const char* const ConnectOptions =
    "connect_timeout=5;keepalives=1;keepalives_idle=10;keepalives_interval=5;"
    "keepalives_count=3;tcp_user_timeout=30000";

// PostgreSQL arrays start at 1, so files[1] is the first file of the newest item_files row. A
// subquery that finds nothing gives NULL and the item stays listed.
const char* const NewBatchItemsStatement =
    "SELECT item, (SELECT name FROM items WHERE id = item), (SELECT files[1] FROM item_files WHERE item_files.item = current_items.item AND time = (SELECT max(time) FROM item_files WHERE item_files.item = current_items.item)) AS plan, (SELECT unroasted_id FROM roasting_log WHERE roasted_id = item AND time = (SELECT max(time) FROM roasting_log WHERE roasted_id = item)), (SELECT unroasted_quantity FROM roasting_log WHERE roasted_id = item AND time = (SELECT max(time) FROM roasting_log WHERE roasted_id = item)) FROM current_items ORDER BY name";
// A negative quantity is listed too; 0 and NULL are left out.
const char* const NewBatchCoffeesStatement =
    "SELECT id, concat(name, ' (', id, ')') AS name, quantity, (SELECT conversion FROM lb_bag_conversion WHERE item = id) FROM coffees WHERE quantity <> 0 ORDER BY name";
const char* const LoadProfileStatement = "SELECT file, name FROM files WHERE id = :id";
// Both ends of the period count. Grouping goes by roasted_id, so two items that share a name stay
// two rows.
const char* const ProductionSummaryStatement =
    "SELECT (SELECT name FROM items WHERE id = roasted_id) AS name, sum(roasted_quantity) AS quantity FROM roasting_log WHERE time >= :startDate AND time <= :endDate AND roasted_quantity > 0 GROUP BY roasted_id ORDER BY name ASC";

QString text(const char* statement)
{
    return QString::fromUtf8(statement);
}

} // namespace

StorageWorker::StorageWorker(std::chrono::milliseconds saveDeadline, QObject* parent)
    : QObject(parent)
    , m_saveDeadline(saveDeadline)
{
}

StorageWorker::~StorageWorker()
{
    // Read now, because the handle loses it below. removeDatabase wants no handle still in use, so
    // the member is emptied first. The name is empty when init never ran.
    const QString name = m_database.connectionName();
    if (name.isEmpty()) {
        return;
    }
    m_database.close();
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

// The connection is made here and not in the constructor, because a QSqlDatabase may be used only
// in the thread that created it and the constructor runs before the worker is moved there.
void StorageWorker::init()
{
    m_database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"));
    m_database.setConnectOptions(text(ConnectOptions));
    applySettings();
}

// Reads the settings at each call, so a reset or retry connects with what is stored by then. The
// connection must be closed beforehand, since new values take effect only on opening. A failed
// open is only logged here; later statements fail and failureError finds the reason.
void StorageWorker::applySettings()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("database"));
    const QString hostName = settings.value(QStringLiteral("hostName")).toString();
    const QString databaseName = settings.value(QStringLiteral("databaseName")).toString();
    const QString userName = settings.value(QStringLiteral("userName")).toString();
    settings.endGroup();

    m_database.setHostName(hostName);
    m_database.setDatabaseName(databaseName);
    m_database.setUserName(userName);
    m_database.setPassword(PasswordStore::connectionPassword(hostName, databaseName, userName));

    if (m_database.open()) {
        CheckDatabase check;
        check.usePsqlConnection(m_database);
    } else {
        qDebug() << "Database connection failed:" << m_database.lastError().text();
    }
}

void StorageWorker::receiveReset()
{
    m_database.close();
    applySettings();
}

void StorageWorker::aboutToQuit()
{
    // Keeps a delegated request served after this from opening the connection again.
    m_closedForQuit = true;
    m_database.close();
}

void StorageWorker::receiveRequest(RequestInfo* request)
{
    RequestResult result;
    bool takenOver = false;
    switch (request->requestType()) {
    case Request_None:
        break;
    case Request_ConnectionTest:
        takenOver = runConnectionTest(&result);
        break;
    case Request_CustomQueries:
        takenOver = runCustomQueries(request, &result);
        break;
    case Request_NewBatchData:
        takenOver = runNewBatchData(request, &result);
        break;
    case Request_SaveBatch:
        takenOver = runSaveBatch(request, &result);
        break;
    case Request_LoadProfile:
        takenOver = runLoadProfile(request, &result);
        break;
    case Request_ProductionSummary:
        takenOver = runProductionSummary(request, &result);
        break;
    case Request_Delegated:
        runDelegated(request);
        break;
    default:
        result.errorType = 5;
        result.errorCode = QStringLiteral("MARVOK_INVALID_REQUEST");
        result.errorMessage = QStringLiteral("Invalid request type");
        result.errorDetails = QStringLiteral("Invalid request failed successfully.");
        break;
    }
    if (!takenOver) {
        request->finishRequest(result);
    }
}

// A delegated request's failures are its own, except for the connection:
// a server restarted since the last request has ended it, and every window
// would otherwise fail once before anything reconnects. So an ended
// connection is replaced before the request gets it. One lost while the
// request ran is replaced after it; a request that only reads is then run
// once more, on the fresh connection, while one that writes never is (its
// write may have reached the database). When the server could not be
// reached, the request is told why: the reason of this sending, never one
// left from an earlier connect.
void StorageWorker::runDelegated(RequestInfo* request)
{
    QString unreachable;
    bool connected = true;
    if (!m_closedForQuit && isConnectionEnded(m_database)) {
        const Reconnection reconnection = reconnect(connectionErrorText(m_database));
        connected = reconnection.opened;
        if (!connected) {
            unreachable = reconnection.reason;
        }
    }
    request->usePsqlConnection(m_database);
    if (connected && !m_closedForQuit && isConnectionLost(m_database)) {
        Reconnection reconnection = reconnect(connectionErrorText(m_database));
        if (reconnection.opened && request->onlyReads()) {
            request->incrementRetries();
            request->usePsqlConnection(m_database);
            reconnection = isConnectionLost(m_database) ? reconnect(connectionErrorText(m_database))
                                                        : Reconnection{true, QString()};
        }
        unreachable = reconnection.reason;
    }
    request->setConnectionFailure(
        unreachable.isEmpty()
            ? QString()
            : tr("The database server could not be reached. %1").arg(unreachable.simplified()));
}

// Opens the connection anew. The reason is why the server could not be
// reached: the new connect's error when it fails too, otherwise why the old
// connection went (cause).
StorageWorker::Reconnection StorageWorker::reconnect(const QString& cause)
{
    m_database.close();
    applySettings();
    if (m_database.isOpen()) {
        return {true, cause.trimmed().isEmpty() ? tr("The connection to it was lost.") : cause};
    }
    // Set by the connect that just failed; an error of an earlier connect
    // would tell of another moment.
    QString reason = m_database.lastError().text();
    if (reason.trimmed().isEmpty()) {
        reason = tr("The connection could not be opened.");
    }
    return {false, reason};
}

// Serves the request again from the start with a new result, so a caller that gets true must drop
// its own and return. True means finished, not succeeded. False comes before the connection is
// touched, so the caller can still read its query's error.
bool StorageWorker::retry(RequestInfo* request)
{
    if (request->retries() >= MaximumRetries) {
        return false;
    }
    request->incrementRetries();
    m_database.close();
    applySettings();
    receiveRequest(request);
    return true;
}

// A statement on a connection that is not open fails with an empty error;
// a failure must still reach the sender as one, so it falls back to why the
// connection is down.
QSqlError StorageWorker::failureError(const QSqlError& error) const
{
    if (error.type() != QSqlError::NoError) {
        return error;
    }
    if (!m_database.isOpen()) {
        const QSqlError connectionError = m_database.lastError();
        if (connectionError.type() != QSqlError::NoError) {
            return connectionError;
        }
        return QSqlError(QStringLiteral("The database connection is not open"), QString(),
                         QSqlError::ConnectionError);
    }
    return QSqlError(QStringLiteral("The statement failed without an error from the database"),
                     QString(), QSqlError::UnknownError);
}

// Codes the error as 1 connection, 2 statement, 3 transaction or 5 unknown; runSaveBatch uses 4
// for a wrong argument count. failureError never returns NoError, so a failure reported here
// cannot leave errorType at 0.
void StorageWorker::setSqlError(RequestResult* result, QSqlError error)
{
    error = failureError(error);
    switch (error.type()) {
    case QSqlError::ConnectionError:
        result->errorType = 1;
        break;
    case QSqlError::StatementError:
        result->errorType = 2;
        break;
    case QSqlError::TransactionError:
        result->errorType = 3;
        break;
    case QSqlError::UnknownError:
        result->errorType = 5;
        break;
    case QSqlError::NoError:
        break;
    }
    result->errorCode = error.nativeErrorCode();
    result->errorMessage = error.text();
    qDebug() << error.nativeErrorCode();
    qDebug() << error.databaseText();
    qDebug() << error.driverText();
    qDebug() << error.text();
    qDebug() << int(error.type());
}

ResultTable StorageWorker::sqlResultTable(QSqlQuery* query)
{
    ResultTable table;
    // first() already stands on a row, hence the do loop. With no rows the table has no column
    // names either, and value() gives an invalid QVariant for any cell.
    if (!query->first()) {
        return table;
    }
    const QSqlRecord record = query->record();
    for (int i = 0; i < record.count(); ++i) {
        table.columns.append(record.fieldName(i));
    }
    do {
        QList<QVariant> row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i) {
            row.append(query->value(i));
        }
        table.rows.append(row);
    } while (query->next());
    return table;
}

bool StorageWorker::runConnectionTest(RequestResult* result)
{
    QSqlQuery query(m_database);
    if (!query.exec(QStringLiteral("SELECT 1"))) {
        setSqlError(result, query.lastError());
        result->errorDetails = QStringLiteral("Connection test failed.");
    }
    // False on failure too: the error is itself the answer to the test, so nothing is retried.
    return false;
}

// Each argument is a list of a statement and then placeholder and value in turn. A statement
// without rows still adds a table, but an empty element adds none: after [A], [], [B] the table of
// B has index 1.
bool StorageWorker::runCustomQueries(RequestInfo* request, RequestResult* result)
{
    const QList<QVariant> elements = request->arguments();
    for (const QVariant& element : elements) {
        const QList<QVariant> parts = element.toList();
        if (parts.isEmpty()) {
            continue;
        }
        const QString statement = parts.at(0).toString();
        Bindings bindings;
        // A last placeholder without a value is dropped: [statement, :a, 1, :b] has size 4, so the
        // loop runs for i = 1 only.
        for (int i = 1; i < parts.size() - 1; i += 2) {
            bindings.append({parts.at(i).toString(), parts.at(i + 1)});
        }
        switch (runPrepared(request, result, statement, bindings)) {
        case Outcome::Succeeded:
            continue;
        case Outcome::Retried:
            // The retry ran the whole list again, so the rest must not run here.
            return true;
        case Outcome::Failed:
            result->errorDetails = QStringLiteral("Custom query failed: ") + statement;
            return false;
        }
    }
    return false;
}

bool StorageWorker::runNewBatchData(RequestInfo* request, RequestResult* result)
{
    QSqlQuery query(m_database);
    if (query.exec(text(NewBatchItemsStatement))) {
        result->tables.append(sqlResultTable(&query));
    } else {
        if (retry(request)) {
            return true;
        }
        setSqlError(result, query.lastError());
    }
    if (query.exec(text(NewBatchCoffeesStatement))) {
        result->tables.append(sqlResultTable(&query));
        return false;
    }
    // Dropped so that a reply with this error does not carry the items table.
    result->tables.clear();
    if (retry(request)) {
        return true;
    }
    setSqlError(result, query.lastError());
    return false;
}

bool StorageWorker::runSaveBatch(RequestInfo* request, RequestResult* result)
{
    const QList<QVariant> arguments = request->arguments();
    if (arguments.size() != BatchSave::ArgumentCount) {
        result->errorType = 4;
        result->errorCode = QStringLiteral("MARVOK_ARGUMENT_ERROR");
        result->errorMessage = QStringLiteral("Incorrect argument count");
        result->errorDetails = QStringLiteral("Request_SaveBatch requires 14 arguments");
        return false;
    }
    const BatchSave::Result saved = BatchSave(arguments, m_saveDeadline).run(m_database);
    switch (saved.outcome) {
    case BatchSave::Outcome::Stored:
    case BatchSave::Outcome::AlreadyStored:
        return false;
    case BatchSave::Outcome::FailedBeforeWriting:
        if (retry(request)) {
            return true;
        }
        break;
    case BatchSave::Outcome::Failed:
        break;
    }
    setSqlError(result, saved.error);
    return false;
}

bool StorageWorker::runLoadProfile(RequestInfo* request, RequestResult* result)
{
    const QList<QVariant> arguments = request->arguments();
    // Without an id nothing is queried: the reply has neither error nor table.
    if (arguments.isEmpty()) {
        return false;
    }
    return runPrepared(request, result, text(LoadProfileStatement),
                       {{QStringLiteral(":id"), arguments.at(0).toInt()}})
        == Outcome::Retried;
}

bool StorageWorker::runProductionSummary(RequestInfo* request, RequestResult* result)
{
    const QList<QVariant> arguments = request->arguments();
    if (arguments.size() != 2) {
        return false;
    }
    return runPrepared(request, result, text(ProductionSummaryStatement),
                       {{QStringLiteral(":startDate"), arguments.at(0).toString()},
                        {QStringLiteral(":endDate"), arguments.at(1).toString()}})
        == Outcome::Retried;
}

StorageWorker::Outcome StorageWorker::runPrepared(RequestInfo* request, RequestResult* result,
                                                  const QString& statement,
                                                  const Bindings& bindings)
{
    QSqlQuery query(m_database);
    bool done = query.prepare(statement);
    if (done) {
        for (const auto& [placeholder, value] : bindings) {
            query.bindValue(placeholder, value);
        }
        done = query.exec();
    }
    if (done) {
        result->tables.append(sqlResultTable(&query));
        return Outcome::Succeeded;
    }
    // Taken before clear(), which discards the query's error along with its statement.
    const QSqlError error = query.lastError();
    // Its prepared statement belongs to the connection a retry replaces.
    query.clear();
    if (retry(request)) {
        return Outcome::Retried;
    }
    setSqlError(result, error);
    return Outcome::Failed;
}
