#ifndef BATCHCOLUMN_H
#define BATCHCOLUMN_H

#include "batch/Note.h"
#include "batch/SeriesType.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

// One named time series of a batch. Times are untranslated milliseconds
// since the batch start; derived columns hold measured values or notes.
class BatchColumn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(qlonglong maxTime READ maxTime NOTIFY maxTimeChanged)
    Q_PROPERTY(QList<Note> notes READ notes NOTIFY notesChanged)
    Q_PROPERTY(bool importing READ importing NOTIFY importingChanged)
    Q_PROPERTY(int columnIndex READ columnIndex WRITE setColumnIndex NOTIFY columnIndexChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit BatchColumn(const QString& name);

    virtual QVariant value(qint64 time) const;
    virtual qint64 maxTime() const;
    virtual QList<Note> notes() const;
    virtual SeriesType type() const;

    QString name() const;
    int columnIndex() const;
    QColor color() const;
    bool importing() const;
    // Counts the changes to what the column holds or how it is shown, so
    // that a view keeping a picture of the column can tell whether the
    // picture is still current without comparing the data.
    quint64 revision() const { return m_revision; }

    // Between these two, input is stored without any signal, so a bulk
    // import announces its result once at the end.
    void beginImport();
    void endImport();

signals:
    void nameChanged(QString name);
    void maxTimeChanged(qlonglong time);
    void notesChanged(QList<Note> notes);
    void importingChanged(bool importing);
    void columnIndexChanged(int index);
    void newTimeWithIndex(qlonglong time, int index);
    void colorChanged(QColor color);

public slots:
    virtual void clear();
    void setName(const QString& n);
    void setColumnIndex(int i);
    void setColor(const QColor& c);

protected:
    void markRevised() { ++m_revision; }

private:
    QString m_name;
    bool m_importing = false;
    int m_columnIndex = -1;
    QColor m_color{QStringLiteral("black")};
    quint64 m_revision = 0;
};

#endif
