#ifndef ROASTLOGBOUNDS_H
#define ROASTLOGBOUNDS_H

#include <QByteArrayView>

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

    struct Verdict
    {
        // How many leading bytes keep within the bounds.
        qsizetype length = 0;
        // What the first byte beyond them begins, for the translation
        // context "RoastLogBounds"; null when nothing does.
        const char* fault = nullptr;
    };

    // The document's bytes are taken as UTF-8 or another encoding in which
    // markup is ASCII; a document declared or marked otherwise is refused at
    // its first byte, and one in UTF-8 (said or taken so) goes only as far
    // as its first byte that is not.
    static Verdict check(QByteArrayView document);
};

#endif
