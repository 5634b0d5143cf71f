#ifndef ROASTLOGWRITER_H
#define ROASTLOGWRITER_H

#include <QByteArray>
#include <QList>

class Batch;
class QXmlStreamWriter;

// Writes a batch as a roast-log document: the column declarations, then one
// tuple per whole second and per note between whole seconds, on
// untranslated times.
class RoastLogWriter
{
public:
    explicit RoastLogWriter(const Batch& batch);

    QByteArray write() const;

private:
    void writeDeclarations(QXmlStreamWriter& xml) const;
    void writeTuple(QXmlStreamWriter& xml, qint64 time) const;

    const Batch& m_batch;
};

#endif
