#ifndef HOSTILEROASTLOGS_H
#define HOSTILEROASTLOGS_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Roast logs of a few megabytes built to cost a reader far more than their
// size, each with what the roast-log reader keeps of it. The test of the
// reader's bounds and the benchmark that times them share these.
struct HostileRoastLog
{
    QString name;
    QByteArray document;
    // What the batch holds afterwards: each column as name:type:entries,
    // separated by semicolons.
    QString shape;
    // Whether the document is read to its end (rather than stopped where it
    // goes past a bound, or refused).
    bool complete;
};

namespace HostileRoastLogParts {

inline QByteArray prolog(const QByteArray& subset = QByteArray())
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE roastlog3.0" + subset + ">\n";
}

// A first tuple with one value, so that what comes before a bound shows.
inline QByteArray opening()
{
    return "<roastlog><tempseries name=\"BT\"/><noteseries name=\"Note\"/><roast><tuple>"
           "<time>00:00.000</time><temperature series=\"BT\">300</temperature>";
}

inline QByteArray closing()
{
    return "</tuple></roast></roastlog>\n";
}

inline QByteArray numbered(const QByteArray& before, int count, const QByteArray& after)
{
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        text += before + QByteArray::number(i) + after;
    }
    return text;
}

inline QByteArray document(const QByteArray& middle, const QByteArray& subset = QByteArray())
{
    return prolog(subset) + opening() + middle + closing();
}

} // namespace HostileRoastLogParts

inline QList<HostileRoastLog> hostileRoastLogs()
{
    using namespace HostileRoastLogParts;
    const QString stopped = QStringLiteral("BT:1:1;Note:4:0");
    QList<HostileRoastLog> logs;

    logs.append({QStringLiteral("attributes of one element"),
                 document("<temperature series=\"BT\"" + numbered(" a", 200000, "=\"1\"")
                          + ">1</temperature>"),
                 stopped, false});
    logs.append({QStringLiteral("namespaces of one element"),
                 document("<wrap" + numbered(" xmlns:p", 200000, "=\"u\"") + "/>"), stopped,
                 false});
    logs.append({QStringLiteral("nesting"),
                 document(QByteArray("<a>").repeated(500000) + QByteArray("</a>").repeated(500000)),
                 stopped, false});

    // As deep and as wide as the bounds let through, each element's prefixed
    // names looked up past every declaration open: read to its end.
    QByteArray levels = "<n xmlns:q=\"u\"" + numbered(" xmlns:o", 15, "=\"u\"") + ">";
    for (int level = 1; level < 13; ++level) {
        levels += "<n" + numbered(" xmlns:l" + QByteArray::number(level) + "p", 16, "=\"u\"") + ">";
    }
    const QByteArray prefixed = "<q:x" + numbered(" q:a", 16, "=\"1\"") + "/>";
    logs.append({QStringLiteral("namespace lookups at the bounds"),
                 document(levels + prefixed.repeated(3000000 / prefixed.size())
                          + QByteArray("</n>").repeated(13)),
                 QStringLiteral("BT:1:1;Note:4:1"), true});

    logs.append(
        {QStringLiteral("attribute defaults"),
         document(QByteArray(),
                  " [<!ATTLIST temperature" + numbered(" a", 100000, " CDATA \"1\"") + ">]"),
         QString(), false});
    logs.append({QStringLiteral("parameter entities"),
                 document(QByteArray(),
                          " [<!ENTITY % d '<!ATTLIST temperature a CDATA \"1\">'>"
                              + QByteArray("%d;").repeated(500000) + "]"),
                 QString(), false});
    logs.append({QStringLiteral("entity references"),
                 document("<annotation>" + QByteArray("&e;").repeated(1000000) + "</annotation>",
                          " [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]"),
                 stopped, false});
    logs.append(
        {QStringLiteral("markup in an entity"),
         document(QByteArray("&e;").repeated(500000), " [<!ENTITY e \"<a xmlns:p='u' p:b='1'>\">]"),
         QString(), false});

    // Past the limits on notes and series: the first ones are kept.
    QByteArray notes;
    for (int i = 1; i <= 110000; ++i) {
        notes += "<time>" + QByteArray::number(i / 60000) + ':'
            + QByteArray::number(i / 1000 % 60).rightJustified(2, '0') + '.'
            + QByteArray::number(i % 1000).rightJustified(3, '0')
            + "</time><annotation>n</annotation>";
    }
    logs.append(
        {QStringLiteral("notes"), document(notes), QStringLiteral("BT:1:1;Note:4:100001"), true});
    QStringList series;
    for (int i = 0; i < 128; ++i) {
        series.append(QStringLiteral("c%1:1:0").arg(i));
    }
    series.append(QStringLiteral("Note:4:1"));
    logs.append({QStringLiteral("series"),
                 prolog() + "<roastlog>" + numbered("<tempseries name=\"c", 100000, "\"/>")
                     + "<roast><tuple><time>00:00.000</time></tuple></roast></roastlog>",
                 series.join(QLatin1Char(';')), true});

    logs.append(
        {QStringLiteral("values at one time"),
         document(QByteArray("<temperature series=\"BT\">1</temperature>").repeated(100000)),
         QStringLiteral("BT:1:100001;Note:4:1"), true});
    // A name or a note as long as the size limit lets through: each is cut
    // as it is read.
    const int longText = 60 * 1000 * 1000;
    logs.append({QStringLiteral("one long series name"),
                 prolog() + "<roastlog><tempseries name=\"" + QByteArray(longText, 'x')
                     + "\"/><roast><tuple><time>00:00.000</time></tuple></roast></roastlog>\n",
                 QString(256, QLatin1Char('x')) + QStringLiteral(":1:0;Note:4:1"), true});
    logs.append({QStringLiteral("one long note"),
                 document("<annotation>" + QByteArray(longText, 'x') + "</annotation>"),
                 QStringLiteral("BT:1:1;Note:4:1"), true});
    logs.append({QStringLiteral("larger than 64 MB"), document(QByteArray(64 * 1024 * 1024, ' ')),
                 QString(), false});
    return logs;
}

#endif
