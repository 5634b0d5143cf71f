#ifndef BATCHSAVE_H
#define BATCHSAVE_H

#include <QList>
#include <QSqlError>
#include <QVariant>

#include <chrono>

class QSqlDatabase;

// The statements of one save-batch request: the profile file, its
// roasting-log row and, for a plan, the item's plan link, stored together
// or not at all, within a bounded time. A save whose answer was lost may
// have been stored all the same; a later save of that batch recognises it
// by its start time and roaster (the log's key) and its profile, and stores
// nothing twice.
class BatchSave
{
public:
    static constexpr int ArgumentCount = 14;
    // What one statement may take on the server, and what the whole save
    // may wait for the server, sending the profile included (the
    // application's bound; a test may give a save another).
    static constexpr std::chrono::milliseconds StatementTimeout{10000};
    static constexpr std::chrono::milliseconds Deadline{30000};

    enum class Outcome {
        Stored,
        // An earlier attempt had stored this batch; nothing was written.
        AlreadyStored,
        // Nothing was written yet: the request may be run again.
        FailedBeforeWriting,
        // Failed later or after waiting out the deadline; rolled back.
        Failed,
    };

    struct Result
    {
        Outcome outcome;
        QSqlError error;
    };

    // The request's arguments, ArgumentCount of them; deadline bounds the
    // whole save (Deadline in the application).
    explicit BatchSave(const QList<QVariant>& arguments, std::chrono::milliseconds deadline);

    Result run(QSqlDatabase& database) const;

private:
    Result store(QSqlDatabase& database) const;
    bool storedBefore(QSqlDatabase& database, QSqlError* error) const;

    QList<QVariant> m_arguments;
    std::chrono::milliseconds m_deadline;
};

#endif
