#include "storage/BatchSave.h"

#include "storage/ConnectionDeadline.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

const char* const SaveFileStatement =
    "INSERT INTO files (id, name, type, note, file) VALUES (default, :name, 'profile', NULL, :data) RETURNING id";
const char* const SaveLogStatement =
    "INSERT INTO roasting_log (time, unroasted_id, unroasted_quantity, unroasted_total_quantity, roasted_id, roasted_quantity, transaction_type, annotation, machine, duration, approval, files, person) VALUES (:time, :unroasted_id, :unroasted_quantity, :unroasted_total_quantity, :roasted_id, :roasted_quantity, 'ROAST', :notes, :machine, :duration, :approval, :files, :user)";
const char* const SavePlanStatement =
    "INSERT INTO item_files(time, item, files) VALUES (:time, :roasted_id, :file_id)";
// Every value the save would write, compared as the inserts would store it;
// the log trigger fills a missing operator with the database login.
const char* const StoredBeforeStatement =
    "SELECT count(*) FROM roasting_log JOIN files ON files.id = roasting_log.files[1]"
    " WHERE roasting_log.time = :time AND roasting_log.machine = :machine"
    " AND files.name = :name AND md5(files.file) = :digest"
    " AND roasting_log.unroasted_id IS NOT DISTINCT FROM CAST(:unroasted_id AS bigint[])"
    " AND roasting_log.unroasted_quantity IS NOT DISTINCT FROM CAST(:unroasted_quantity AS numeric[])"
    " AND roasting_log.unroasted_total_quantity IS NOT DISTINCT FROM CAST(:unroasted_total_quantity AS numeric)"
    " AND roasting_log.roasted_id IS NOT DISTINCT FROM CAST(:roasted_id AS bigint)"
    " AND roasting_log.roasted_quantity IS NOT DISTINCT FROM CAST(:roasted_quantity AS numeric)"
    " AND roasting_log.annotation IS NOT DISTINCT FROM CAST(:notes AS text)"
    " AND roasting_log.duration IS NOT DISTINCT FROM CAST(:duration AS interval)"
    " AND roasting_log.approval IS NOT DISTINCT FROM CAST(:approval AS boolean)"
    " AND roasting_log.person IS NOT DISTINCT FROM COALESCE(CAST(:user AS text), session_user)"
    " AND (NOT CAST(:plan AS boolean) OR EXISTS (SELECT 1 FROM item_files"
    " WHERE item_files.time = roasting_log.time AND item_files.item = roasting_log.roasted_id"
    " AND item_files.files = roasting_log.files))";

QString text(const char* statement)
{
    return QString::fromUtf8(statement);
}

// The roasting-log row's values from the request's arguments, bound alike
// where they are stored and where a stored batch is recognised.
void bindLogValues(QSqlQuery& query, const QList<QVariant>& arguments)
{
    query.bindValue(QStringLiteral(":time"), arguments.at(2).toString());
    query.bindValue(QStringLiteral(":unroasted_id"), arguments.at(3).toString());
    query.bindValue(QStringLiteral(":unroasted_quantity"), arguments.at(4).toString());
    query.bindValue(QStringLiteral(":unroasted_total_quantity"), arguments.at(5).toDouble());
    query.bindValue(QStringLiteral(":roasted_id"), arguments.at(6).toInt());
    query.bindValue(QStringLiteral(":roasted_quantity"), arguments.at(7).toDouble());
    query.bindValue(QStringLiteral(":notes"), arguments.at(8).toString());
    query.bindValue(QStringLiteral(":machine"), arguments.at(9).toInt());
    query.bindValue(QStringLiteral(":duration"), arguments.at(10).toString());
    query.bindValue(QStringLiteral(":approval"), arguments.at(11).toBool());
    query.bindValue(QStringLiteral(":user"), arguments.at(12).toString());
}

} // namespace

BatchSave::BatchSave(const QList<QVariant>& arguments, std::chrono::milliseconds deadline)
    : m_arguments(arguments)
    , m_deadline(deadline)
{
}

BatchSave::Result BatchSave::run(QSqlDatabase& database) const
{
    const ConnectionDeadline deadline(database, m_deadline);
    Result result = store(database);
    // The statement that waited failed on a socket shut down under it; that
    // it waited out the deadline is what the operator needs to know, and
    // trying again at once would only wait as long again.
    if (deadline.expired() && result.outcome != Outcome::Stored
        && result.outcome != Outcome::AlreadyStored) {
        result.outcome = Outcome::Failed;
        result.error = QSqlError(
            QStringLiteral("The database server did not answer within %1 seconds")
                .arg(std::chrono::duration_cast<std::chrono::seconds>(m_deadline).count()),
            QString(), QSqlError::ConnectionError);
    }
    return result;
}

// The first insert is the save's first write, so a dropped connection is
// retried up to it; a later failure is reported. Either way the transaction
// is rolled back, so no file is left without its batch, and no batch
// without the plan it was meant to become.
BatchSave::Result BatchSave::store(QSqlDatabase& database) const
{
    if (!database.transaction()) {
        return {Outcome::FailedBeforeWriting, database.lastError()};
    }
    QSqlQuery query(database);
    const auto abandon = [&](Outcome outcome, const QSqlError& error) {
        // Its prepared statement belongs to a connection a retry replaces.
        query.clear();
        database.rollback();
        return Result{outcome, error};
    };

    if (!query.exec(QStringLiteral("SET LOCAL statement_timeout = %1")
                        .arg(qlonglong(StatementTimeout.count())))) {
        return abandon(Outcome::FailedBeforeWriting, query.lastError());
    }
    bool done = query.prepare(text(SaveFileStatement));
    if (done) {
        query.bindValue(QStringLiteral(":name"), m_arguments.at(0).toString());
        query.bindValue(QStringLiteral(":data"), m_arguments.at(1).toByteArray());
        done = query.exec() && query.first();
    }
    if (!done) {
        return abandon(Outcome::FailedBeforeWriting, query.lastError());
    }
    const QString files = QStringLiteral("{%1}").arg(query.value(0).toInt());

    QSqlError error;
    if (storedBefore(database, &error)) {
        qDebug() << "The batch of" << m_arguments.at(2).toString()
                 << "was stored by an earlier save whose answer was lost";
        return abandon(Outcome::AlreadyStored, QSqlError());
    }
    if (error.type() != QSqlError::NoError) {
        return abandon(Outcome::Failed, error);
    }

    if (!query.prepare(text(SaveLogStatement))) {
        return abandon(Outcome::Failed, query.lastError());
    }
    bindLogValues(query, m_arguments);
    query.bindValue(QStringLiteral(":files"), files);
    if (!query.exec()) {
        return abandon(Outcome::Failed, query.lastError());
    }

    if (m_arguments.at(13).toBool()) {
        if (!query.prepare(text(SavePlanStatement))) {
            return abandon(Outcome::Failed, query.lastError());
        }
        query.bindValue(QStringLiteral(":time"), m_arguments.at(2).toString());
        query.bindValue(QStringLiteral(":roasted_id"), m_arguments.at(6).toInt());
        query.bindValue(QStringLiteral(":file_id"), files);
        if (!query.exec()) {
            return abandon(Outcome::Failed, query.lastError());
        }
    }

    if (!database.commit()) {
        return abandon(Outcome::Failed, database.lastError());
    }
    return {Outcome::Stored, QSqlError()};
}

// A roasting-log row has one start time per roaster. One of this time and
// roaster with this profile (by name and content) and every value of this
// save is this batch, stored by an attempt whose answer was lost; one that
// differs is another save, which the log's key refuses.
bool BatchSave::storedBefore(QSqlDatabase& database, QSqlError* error) const
{
    QSqlQuery query(database);
    if (!query.prepare(text(StoredBeforeStatement))) {
        *error = query.lastError();
        return false;
    }
    bindLogValues(query, m_arguments);
    query.bindValue(QStringLiteral(":name"), m_arguments.at(0).toString());
    query.bindValue(QStringLiteral(":digest"),
                    QString::fromLatin1(QCryptographicHash::hash(m_arguments.at(1).toByteArray(),
                                                                 QCryptographicHash::Md5)
                                            .toHex()));
    query.bindValue(QStringLiteral(":plan"), m_arguments.at(13).toBool());
    if (!query.exec() || !query.first()) {
        *error = query.lastError();
        return false;
    }
    return query.value(0).toInt() > 0;
}
