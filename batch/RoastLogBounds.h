#ifndef ROASTLOGBOUNDS_H
#define ROASTLOGBOUNDS_H

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// What a roast-log document may hold before Qt's XML reader is given it.
// That reader compares every attribute of an element with all the others,
// every namespace prefix with each declaration still open and every default
// attribute of the document type with each element, and expands an entity
// anew at each reference: a few megabytes of such markup cost minutes and
// gigabytes. A roast log needs none of it (four levels, two attributes, no
// declarations of its own), so one linear pass over the bytes finds where a
// document first goes past a generous bound, and the reader is given only
// what comes before, as if the document ended there.
class RoastLogBounds
{
public:
    static constexpr int maximumAttributes = 16;
    static constexpr int maximumDepth = 16;
    // References to declared entities; each expands to at most Qt's limit
    // of characters, so together they stay a few megabytes.
    static constexpr int maximumEntityReferences = 1024;
    // The reader keeps this many characters (UTF-16 units) of a series
    // name. Qt's reader holds an attribute value in several copies at once,
    // so of any longer value only a little more than that is given to it.
    static constexpr int maximumNameCharacters = 256;

    // Bytes of the document that the reader is not given.
    struct Omission
    {
        qsizetype from = 0;
        qsizetype to = 0;
    };

    struct Verdict
    {
        // How many leading bytes keep within the bounds.
        qsizetype length = 0;
        // What the first byte beyond them begins, for the translation
        // context "RoastLogBounds"; null when nothing does.
        const char* fault = nullptr;
        // The rest of every attribute value beyond what a name keeps, in
        // document order.
        QList<Omission> omitted;
    };

    // The document's bytes are taken as UTF-8 or another encoding in which
    // markup is ASCII; a document declared or marked otherwise is refused at
    // its first byte, and one in UTF-8 (said or taken so) goes only as far
    // as its first byte that is not.
    static Verdict check(QByteArrayView document);

    // What of the document the reader is given: its first verdict.length
    // bytes without those omitted. Where nothing is omitted it shares the
    // document's bytes, which must then outlive it.
    static QByteArray kept(const QByteArray& document, const Verdict& verdict);
};

#endif
