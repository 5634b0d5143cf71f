/*
 * Runs two tables of XML documents through the bounds scan. The first pairs a document with the
 * text at which the scan must stop; the verdict's length has to equal that text's offset, or the
 * whole size when the document passes. The second hands the verdict from check() to kept() and
 * compares the shortened document byte for byte, so check() has to run first on the same bytes.
 * The boundary rows take their sizes from the constants of RoastLogBounds and so move along when a
 * bound changes.
 */
#include "batch/RoastLogBounds.h"
#include "support/TestMain.h"

#include <QByteArray>

namespace {

// The running number keeps attribute names distinct, since XML forbids the same name twice in one
// tag: repeated(" a", 3, "='1'") gives " a0='1' a1='1' a2='1'".
QByteArray repeated(const QByteArray& before, int count, const QByteArray& after)
{
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        text += before + QByteArray::number(i) + after;
    }
    return text;
}

QByteArray withSubset(const QByteArray& subset, const QByteArray& content = "<r/>")
{
    return "<?xml version=\"1.0\"?><!DOCTYPE r [" + subset + "]>" + content;
}

} // namespace

// Where the scan stops a document, and that it lets through what a
// well-formed roast log may hold right up to each bound.
class RoastLogBoundsTest : public QObject
{
    Q_OBJECT

private slots:
    void check_data();
    void check();
    void keptOmitsWhatNoNameKeeps_data();
    void keptOmitsWhatNoNameKeeps();
};

void RoastLogBoundsTest::check_data()
{
    QTest::addColumn<QByteArray>("document");
    // The scan stops at the last occurrence of this text; empty when the
    // whole document passes.
    QTest::addColumn<QByteArray>("stopsAt");

    const int attributes = RoastLogBounds::maximumAttributes;
    const int depth = RoastLogBounds::maximumDepth;
    const int references = RoastLogBounds::maximumEntityReferences;

    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("attributes at the bound")
        << "<r" + repeated(" a", attributes, "='1'") + "/>" << QByteArray();
    // The stop is the start of the tag with too many attributes, not the extra attribute: the root
    // tag before it takes 3 bytes, so the expected length is 3.
    QTest::newRow("one attribute more")
        << "<r><t" + repeated(" a", attributes + 1, "='1'") + "/></r>" << QByteArray("<t");
    // The > inside the value of b must not end the tag, and equals signs elsewhere must not count
    // as attributes.
    QTest::newRow("equals signs in values, comments, CDATA and instructions") << "<r a=\""
            + QByteArray(100, '=') + "\" b='>=>'><!--" + repeated("<t a", 50, "=1>")
            + "--><![CDATA[" + repeated("<t a", 50, "=1>") + "]]><?pi " + QByteArray(50, '=')
            + "?></r>" << QByteArray();
    // The empty element sits inside the deepest element allowed and still passes, so a tag that
    // closes itself uses up no level; the next row opens b in the same place and is stopped.
    QTest::newRow("nesting at the bound")
        << QByteArray("<a>").repeated(depth) + "<empty/>" + QByteArray("</a>").repeated(depth)
        << QByteArray();
    QTest::newRow("one level more")
        << QByteArray("<a>").repeated(depth) + "<b>" << QByteArray("<b>");
    QTest::newRow("closed siblings do not nest")
        << "<r>" + QByteArray("<a><b/></a>").repeated(1000) + "</r>" << QByteArray();
    // One reference is in the attribute value and the rest are in the text, so both places have to
    // share one count to reach the bound exactly.
    QTest::newRow("declared entity at the bound")
        << withSubset("<!ENTITY e \"First crack\">",
                      "<r a='&e;'>" + QByteArray("&e;").repeated(references - 1) + "</r>")
        << QByteArray();
    // The text uses up the bound, and the reference in t is one too many. The stop is its
    // ampersand, not the start of the tag as it is for attributes.
    QTest::newRow("one reference more")
        << withSubset("<!ENTITY e \"First crack\">",
                      "<r>" + QByteArray("&e;").repeated(references) + "<t a='&e;'/></r>")
        << QByteArray("&e;'/>");
    QTest::newRow("predefined entities and character references are free") << "<r a='&amp;&lt;'>"
            + QByteArray("&amp;&lt;&gt;&quot;&apos;&#60;&#x3c;").repeated(1000)
            + "</r>" << QByteArray();
    // Ending the subset at the first ]> would end it inside the comment. The parameter entity
    // passes because nothing refers to it.
    QTest::newRow("markup and brackets inside literals")
        << withSubset("<!-- ]> <!ATTLIST --><?pi ]>?><!ENTITY e \"a ] b > c\">"
                      "<!ENTITY % p \"not referenced\"><!ELEMENT r ANY>",
                      "<r>&e;</r>")
        << QByteArray();
    QTest::newRow("system literal with a bracket")
        << QByteArray("<!DOCTYPE r SYSTEM \"a[b.dtd\"><r/>") << QByteArray();
    QTest::newRow("attribute-list declaration")
        << withSubset("<!ENTITY e \"x\"><!ATTLIST r a CDATA \"1\">") << QByteArray("<!ATTLIST");
    QTest::newRow("parameter entity reference")
        << withSubset("<!ENTITY % p \"x\">%p;") << QByteArray("%p;");
    QTest::newRow("parameter entity inside a declaration")
        << withSubset("<!ENTITY % p \"x\"><!ELEMENT r %p;>") << QByteArray("%p;>");
    // The default content does not refer to e, so declaring such an entity is enough to stop the
    // scan. The next two rows write the same character as 60 and as hexadecimal 3C, 3 * 16 + 12 =
    // 60.
    QTest::newRow("markup in an entity")
        << withSubset("<!ENTITY e \"<t/>\">") << QByteArray("<!ENTITY");
    QTest::newRow("markup in an entity by reference")
        << withSubset("<!ENTITY e '&#60;t/>'>") << QByteArray("<!ENTITY");
    QTest::newRow("markup in an entity by hexadecimal reference")
        << withSubset("<!ENTITY e \"&#x003C;t/>\">") << QByteArray("<!ENTITY");
    // Reading the declaration turns &#38; into an ampersand, which leaves the reference &#60; in
    // the entity. Expanding that gives character data, not the start of a tag, so the row passes.
    QTest::newRow("an escaped ampersand in an entity")
        << withSubset("<!ENTITY e \"&#38;#60; &amp;\">") << QByteArray();
    QTest::newRow("UTF-8 with its mark")
        << QByteArray("\xef\xbb\xbf<?xml version='1.0'?><r/>") << QByteArray();
    QTest::newRow("Latin-1 declared")
        << QByteArray("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><r>\xe9</r>") << QByteArray();
    QTest::newRow("Latin-1 letter in ASCII declared")
        << QByteArray("<?xml version=\"1.0\" encoding=\"US-ASCII\"?><r>\xe9</r>") << QByteArray();
    QTest::newRow("UTF-16 declared")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>") << QByteArray("<?xml");
    // The explicit size is needed because the literal holds zero bytes, at which a QByteArray made
    // from the bare pointer would end.
    QTest::newRow("UTF-16 by its mark")
        << QByteArray("\xff\xfe<\0r\0/\0>\0", 10) << QByteArray("\xff\xfe");
    QTest::newRow("UTF-16 without a mark") << QByteArray("<\0r\0/\0>\0", 8) << QByteArray("<");
    // Qt's reader loses the whole of a document with one byte that is not
    // UTF-8 anywhere; the scan stops at the first, whether the document
    // says it is UTF-8 or says nothing.
    QTest::newRow("Latin-1 letter without a declaration")
        << QByteArray("<?xml version=\"1.0\"?><r>caf\xe9</r>") << QByteArray("\xe9</r>");
    QTest::newRow("stray byte in a UTF-8 document")
        << QByteArray("<?xml version='1.0' encoding='utf-8'?><r>\xc3\xa9\xff</r>")
        << QByteArray("\xff</r>");
    QTest::newRow("after the mark") << QByteArray("\xef\xbb\xbf<r>\x80</r>") << QByteArray("\x80");
    QTest::newRow("overlong form") << QByteArray("<r>\xc0\x80</r>") << QByteArray("\xc0");
    QTest::newRow("overlong three bytes")
        << QByteArray("<r>\xe0\x80\x80</r>") << QByteArray("\xe0");
    // ED A0 80 would decode to U+D800, and the next row to U+110000, one past the last code point.
    // The stop is the lead byte, not the byte that breaks the rule.
    QTest::newRow("surrogate") << QByteArray("<r>\xed\xa0\x80</r>") << QByteArray("\xed");
    QTest::newRow("beyond U+10FFFF") << QByteArray("<r>\xf4\x90\x80\x80</r>") << QByteArray("\xf4");
    QTest::newRow("sequence cut short") << QByteArray("<r>\xe2\x82</r>") << QByteArray("\xe2");
    // The complete character earlier starts with the same three bytes, hence the search from the
    // end in check(): 3 + 4 + 4 gives an expected length of 11.
    QTest::newRow("character cut short at the end")
        << QByteArray("<r>\xf0\x9f\x98\x80</r>\xf0\x9f\x98") << QByteArray("\xf0\x9f\x98");
    QTest::newRow("every length of sequence, and noncharacters")
        << QByteArray("<r>\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xef\xbf\xbe \xf4\x8f\xbf\xbf</r>")
        << QByteArray();
    QTest::newRow("markup fault before the damage")
        << QByteArray("<r><t") + repeated(" a", attributes + 1, "='1'") + "/>\xff</r>"
        << QByteArray("<t");
    QTest::newRow("unterminated declaration is left to the reader")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UT") << QByteArray();
}

void RoastLogBoundsTest::check()
{
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, stopsAt);
    const RoastLogBounds::Verdict verdict = RoastLogBounds::check(document);
    // An empty stopsAt can stand for a pass because a stop at offset 0 is written as the text
    // found there.
    if (stopsAt.isEmpty()) {
        QCOMPARE(verdict.length, document.size());
        QCOMPARE(verdict.fault, nullptr);
    } else {
        QCOMPARE(verdict.length, document.lastIndexOf(stopsAt));
        QVERIFY(verdict.fault);
    }
}

void RoastLogBoundsTest::keptOmitsWhatNoNameKeeps_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("kept");

    // One more character than a name keeps, counted as Qt's reader will
    // have them, and never more.
    const int kept = RoastLogBounds::maximumNameCharacters + 1;
    const auto value = [](const QByteArray& text) { return "<r a=\"" + text + "\"/>"; };
    QTest::newRow("short values") << value("BT") + "<t b='Rate'/>" << value("BT") + "<t b='Rate'/>";
    QTest::newRow("one more than a name keeps")
        << value(QByteArray(kept, 'x')) << value(QByteArray(kept, 'x'));
    QTest::newRow("longer") << value(QByteArray(1000, 'x')) << value(QByteArray(kept, 'x'));
    QTest::newRow("two values of one tag")
        << "<r a='" + QByteArray(1000, 'x') + "' b=\"" + QByteArray(900, 'y') + "\">z</r>"
        << "<r a='" + QByteArray(kept, 'x') + "' b=\"" + QByteArray(kept, 'y') + "\">z</r>";
    // The cut falls between references, so none is left half written.
    QTest::newRow("a plain reference is one")
        << value(QByteArray("&amp;").repeated(300)) << value(QByteArray("&amp;").repeated(kept));
    QTest::newRow("a character reference is one") << value(QByteArray("&#x1F600;").repeated(300))
                                                  << value(QByteArray("&#x1F600;").repeated(kept));
    // The replacement text is empty, so 300 references add no characters and the value stays
    // whole.
    QTest::newRow("an entity reference is none")
        << withSubset("<!ENTITY e \"\">", value(QByteArray("&e;").repeated(300)))
        << withSubset("<!ENTITY e \"\">", value(QByteArray("&e;").repeated(300)));
    QTest::newRow("a carriage return is none") << value(QByteArray("\r").repeated(300) + "x")
                                               << value(QByteArray("\r").repeated(300) + "x");
    // Each takes two UTF-16 units and cannot be halved, so the division rounds up: with kept at 7,
    // (7 + 1) / 2 = 4 characters make 8 units.
    QTest::newRow("a character beyond 16 bits is two")
        << value(QByteArray("\xf0\x9f\x98\x80").repeated(300))
        << value(QByteArray("\xf0\x9f\x98\x80").repeated((kept + 1) / 2));
    QTest::newRow("a letter of two bytes is one") << value(QByteArray("\xc3\xa9").repeated(300))
                                                  << value(QByteArray("\xc3\xa9").repeated(kept));
    // In UTF-8 the byte F0 would open a four-byte character worth two; under the declared encoding
    // it is a character by itself.
    QTest::newRow("a Latin-1 byte is one")
        << "<?xml version='1.0' encoding='ISO-8859-1'?>" + value(QByteArray(300, '\xf0'))
        << "<?xml version='1.0' encoding='ISO-8859-1'?>" + value(QByteArray(kept, '\xf0'));
    QTest::newRow("a value to the end of the document")
        << "<r a='" + QByteArray(1000, 'x') << "<r a='" + QByteArray(kept, 'x');
    // With a, the other attributes make one too many, so the verdict ends before t and kept()
    // returns nothing of that tag, not even a shortened value.
    QTest::newRow("a fault later in the tag") << "<r/><t a='" + QByteArray(1000, 'x') + "'"
            + repeated(" b", RoastLogBounds::maximumAttributes, "='1'")
            + "/>" << QByteArray("<r/>");
}

void RoastLogBoundsTest::keptOmitsWhatNoNameKeeps()
{
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, kept);
    QCOMPARE(RoastLogBounds::kept(document, RoastLogBounds::check(document)), kept);
}

MARVOK_TEST_MAIN(RoastLogBoundsTest)
#include "tst_roastlogbounds.moc"
