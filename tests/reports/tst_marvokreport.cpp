/*
 * Tests a report view by handing it HTML built with ReportHtml and looking at what it then holds:
 * its text, the tables in its document, and the pages it prints, read back from a PDF. Long
 * reports come in over several turns of the event loop as a run of tables, so the tests tell the
 * state right after showReport() from the one once isComplete() holds. Layout is judged by setting
 * the same HTML whole in a second QTextDocument of the same style, font and width and comparing
 * where the columns start. The printing tests need the pdftotext program.
 */
#include "reports/MarvokReport.h"
#include "reports/ReportHtml.h"
#include "reports/ReportRenderer.h"
#include "support/MessageCapture.h"
#include "support/TestMain.h"

#include <QAbstractTextDocumentLayout>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <memory>

namespace {

// The text of each page of a PDF, as pdftotext reads it.
QStringList pdfPages(const QString& fileName)
{
    // With -layout the cells of a table row stay on one line of text, and the final "-" sends the
    // text to standard output instead of a file. If the program cannot be started, nothing is read
    // and the result is an empty list.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fileName, "-"});
    process.waitForFinished(30000);
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QChar('\f'));
    // pdftotext ends each page with a form feed, the last one too, so three pages split into four
    // parts with the fourth empty. Left in, it would count as a page without rows.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) {
        pages.removeLast();
    }
    return pages;
}

// A report of the given rows (alternating) with a footer of totals, as the
// reports write them; the row at wideRow, if any, has a long name.
QString longReport(int rows, int wideRow = -1)
{
    ReportHtml html(QStringLiteral("Long Report"));
    html.openTable({"Coffee", "Stock", "Cost"});
    // Row 7 reads "Row 007", 7 and 17.5. The name at wideRow does not contain "Row ", so a search
    // of the text for "Row " finds one fewer than the number of rows. The default of -1 matches no
    // row.
    for (int i = 1; i <= rows; ++i) {
        const QString name = i == wideRow ? QStringLiteral("Ethiopia Yirgacheffe Kochere Grade 1")
                                          : QStringLiteral("Row %1").arg(i, 3, 10, QChar('0'));
        html.addRow({ReportHtml::text(name), ReportHtml::number(i), ReportHtml::number(i * 2.5)});
    }
    html.closeTable("Totals:", {ReportHtml::number(rows), QString()});
    return html.finish();
}

// A shown view of the given size that has been handed the report.
std::unique_ptr<MarvokReport> showing(const QString& html, int width, int height)
{
    // The caller owns the view. The event loop is not run after showReport(), so a report long
    // enough to be cut into pieces is still incomplete on return.
    auto view = std::make_unique<MarvokReport>();
    view->resize(width, height);
    view->show();
    view->showReport(html);
    return view;
}

// The tables standing directly in the document, which is how the tests see the pieces a report was
// cut into. A table nested in a cell would not be counted.
QList<QTextTable*> tables(const QTextDocument* document)
{
    QList<QTextTable*> found;
    for (QTextFrame* frame : document->rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            found.append(table);
        }
    }
    return found;
}

// The rectangle of a cell's first paragraph, in document coordinates. It spans all the lines the
// paragraph wraps to, so its height tells one line from two.
QRectF cellRect(const QTextDocument* document, QTextTable* table, int row, int column)
{
    return document->documentLayout()->blockBoundingRect(
        table->cellAt(row, column).firstCursorPosition().block());
}

// Where each column's text starts in a table's first row.
QList<qreal> columnStarts(const QTextDocument* document, QTextTable* table)
{
    QList<qreal> starts;
    for (int column = 0; column < table->columns(); ++column) {
        starts.append(cellRect(document, table, 0, column).left());
    }
    return starts;
}

} // namespace

// The tests share no members: each sets up what it needs itself, so they can run alone or in
// another order.
class MarvokReportTest : public QObject
{
    Q_OBJECT

private slots:
    void viewIsStyledAndFollowsNoLinks();
    // QtTest calls this before documentConventions(), which then runs once for each row added
    // here.
    void documentConventions_data();
    void documentConventions();
    void printsEveryPageOnceInOrder();
    void aLongReportFromAWideViewPrintsEveryColumn();
    void longReportComesInPiecesThatLineUp();
    void aNarrowViewWrapsTheWidestCellAsOneTableWould();
    void aReportThatFitsOnePieceIsSetWhole();
    void aNewReportReplacesOneStillComingIn();
    void longReportsAreFreedAwayFromTheView();
};

// A view has a default title until setTitle() replaces it. With openLinks() false, a click on a
// link does not make the view load the link's target itself.
void MarvokReportTest::viewIsStyledAndFollowsNoLinks()
{
    MarvokReport view;
    QCOMPARE(view.title(), QStringLiteral("Marvok Report"));
    view.setTitle(QStringLiteral("Batch Log"));
    QCOMPARE(view.title(), QStringLiteral("Batch Log"));
    QVERIFY(!view.openLinks());
    QVERIFY(view.isReadOnly());
    QVERIFY(view.document()->defaultStyleSheet().contains(".even { background-color: #ddd; }"));
    // The sheet says #ddd and toHtml() writes colours with six digits, so finding #dddddd shows
    // that the rule was applied to the row and not merely stored.
    view.setHtml(QStringLiteral("<html><table><tr class=\"even\"><td>x</td></tr></table></html>"));
    // The style sheet's grey reaches the row of class "even".
    QVERIFY(view.toHtml().contains("#dddddd"));
}

void MarvokReportTest::documentConventions_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");

    // Three rows, so the class "even" has to appear on the second and be gone again on the third.
    ReportHtml alternating(QStringLiteral("Heading"));
    alternating.openTable({"A", "B"});
    alternating.addRow({ReportHtml::number(2.5e6), ReportHtml::number(12.5)});
    alternating.addRow({ReportHtml::number(0.1), ReportHtml::number(2)});
    // Unescaped, the quote in the address would end the href attribute and the < would open a tag.
    // Both the address and the shown text must come out escaped.
    alternating.addRow({ReportHtml::text("<a & \"b\">"), ReportHtml::link("x\"><y", "&")});
    alternating.closeTable("Total:", {ReportHtml::number(1e-5), QString()});
    QTest::newRow("alternating rows, numbers, escaping, footer")
        << alternating.finish()
        << "<html><div class=\"title\">Heading</div><div>&nbsp;</div><table><thead><tr><th "
           "class=\"head\">A</th><th class=\"head\">B</th></tr></thead><tbody><tr><td>2.5e+06</td>"
           "<td>12.5</td></tr><tr class=\"even\"><td>0.1</td><td>2</td></tr><tr><td>&lt;a &amp; "
           "&quot;b&quot;&gt;</td><td><a href=\"x&quot;&gt;&lt;y\">&amp;</a></td></tr></tbody>"
           "<tfoot><tr><th class=\"foot\">Total:</th><td class=\"foot\">1e-05</td><td "
           "class=\"foot\"></td></tr></tfoot></table></html>";

    // With Rows::Plain the second row gets no class, and closeTable() without arguments writes no
    // tfoot at all.
    ReportHtml plain(QStringLiteral("Plain"), ReportHtml::Rows::Plain);
    plain.openTable({"A"});
    plain.addRow({"1"});
    plain.addRow({"2"});
    plain.closeTable();
    QTest::newRow("plain rows, no footer")
        << plain.finish()
        << "<html><div class=\"title\">Plain</div><div>&nbsp;</div><table><thead><tr><th "
           "class=\"head\">A</th></tr></thead><tbody><tr><td>1</td></tr><tr><td>2</td></tr>"
           "</tbody></table></html>";
}

// The documents are already built when the data rows are added; what remains is an exact
// comparison, so a change of a single character in the markup shows here.
void MarvokReportTest::documentConventions()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(html, expected);
}

void MarvokReportTest::printsEveryPageOnceInOrder()
{
    // QFAIL leaves the function, so nothing below runs without the program, and a machine that
    // lacks it reports a failure instead of a skipped test.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QFAIL("pdftotext (poppler-utils) is needed to read the printed pages");
    }
    ReportHtml html(QStringLiteral("Long Report"));
    html.openTable({"Row"});
    for (int i = 1; i <= 300; ++i) {
        html.addRow({QStringLiteral("Row %1").arg(i, 3, 10, QChar('0'))});
    }
    html.closeTable();
    MarvokReport view;
    view.resize(600, 400);
    // Still coming in: printing takes in the rest first.
    view.showReport(html.finish());
    QVERIFY(!view.isComplete());

    // Declared before the printer and so destroyed after it: the directory and the PDF in it
    // outlast the printer that writes there.
    QTemporaryDir directory;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(directory.filePath(QStringLiteral("report.pdf")));
    view.printTo(&printer);

    const QStringList pages = pdfPages(printer.outputFileName());
    QVERIFY2(pages.size() > 3, qPrintable(QString::number(pages.size())));
    // The count runs on across the pages, so a row that is repeated, left out or out of place
    // fails at the first line that is off. Rows missing at the very end are caught by the final
    // check for 301.
    int next = 1;
    for (int page = 0; page < pages.size(); ++page) {
        // Keeps only lines with a numbered row; the title and the column head "Row", which has no
        // digits, drop out. The whole trimmed line is then compared, so no other text may stand
        // beside a row.
        const QStringList rows =
            pages.at(page).split('\n').filter(QRegularExpression("Row \\d{3}"));
        QVERIFY2(!rows.isEmpty(), qPrintable(QStringLiteral("page %1 has no rows").arg(page + 1)));
        for (const QString& row : rows) {
            QCOMPARE(row.trimmed(), QStringLiteral("Row %1").arg(next, 3, 10, QChar('0')));
            ++next;
        }
    }
    QCOMPARE(next, 301);
    QVERIFY(pages.first().contains("Long Report"));
    // Only a copy is laid out for the printer.
    QVERIFY(view.isComplete());
    const QSizeF shownPageSize = view.document()->pageSize();
    printer.setOutputFileName(directory.filePath(QStringLiteral("again.pdf")));
    view.printTo(&printer);
    QCOMPARE(view.document()->pageSize(), shownPageSize);
}

void MarvokReportTest::aLongReportFromAWideViewPrintsEveryColumn()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QFAIL("pdftotext (poppler-utils) is needed to read the printed pages");
    }
    // Columns that a wide screen shows side by side but that are wider
    // together than the paper.
    const QString name = QStringLiteral("Ethiopia Yirgacheffe Kochere Washed");
    ReportHtml html(QStringLiteral("Long Report"));
    html.openTable({"Coffee", "Blend", "Origin", "Weight Loss"});
    constexpr int rows = 100;
    for (int i = 1; i <= rows; ++i) {
        html.addRow({ReportHtml::text(name), ReportHtml::text(name), ReportHtml::text(name),
                     QStringLiteral("L%1").arg(i, 3, 10, QChar('0'))});
    }
    html.closeTable();
    const std::unique_ptr<MarvokReport> view = showing(html.finish(), 1500, 600);
    QTRY_VERIFY(view->isComplete());

    QTemporaryDir directory;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(directory.filePath(QStringLiteral("wide.pdf")));
    view->printTo(&printer);

    const QString printed = pdfPages(printer.outputFileName()).join(QChar('\n'));
    QVERIFY2(printed.contains(QLatin1String("Weight Loss")), qPrintable(printed.left(400)));
    // The marks L001 to L100 stand in the last column, the first to be lost if the table ran off
    // the right edge of the paper. Each has to be found exactly once.
    QCOMPARE(printed.count(QRegularExpression(QStringLiteral("\\bL\\d{3}\\b"))), rows);
}

void MarvokReportTest::longReportComesInPiecesThatLineUp()
{
    const QString html = longReport(500, 450);
    const std::unique_ptr<MarvokReport> owner = showing(html, 800, 600);
    MarvokReport& view = *owner;
    // The rows come from the event loop, a few at each turn.
    const auto rowsIn = [&view] { return view.toPlainText().count(QStringLiteral("Row ")); };
    QVERIFY(!view.isComplete());
    QCoreApplication::processEvents();
    QVERIFY(view.toPlainText().contains("Row 001"));
    // The upper bound of 100 is what shows that a turn takes in only part of the 500 rows; the
    // next turn must add more and still not finish.
    const int firstTurn = rowsIn();
    QVERIFY2(firstTurn > 0 && firstTurn < 100, qPrintable(QString::number(firstTurn)));
    QCoreApplication::processEvents();
    QVERIFY(!view.isComplete());
    QVERIFY(rowsIn() > firstTurn);
    QTRY_VERIFY(view.isComplete());
    // One short of 500, since row 450 carries the long name without "Row " in it.
    QCOMPARE(rowsIn(), 499);

    // The same text as the whole document set at once.
    QTextDocument whole;
    // The style sheet has to be set before setHtml(), as it has no effect on content that is
    // already in the document.
    whole.setDefaultStyleSheet(view.document()->defaultStyleSheet());
    whole.setDefaultFont(view.document()->defaultFont());
    whole.setHtml(html);
    // (Apart from the empty paragraph that always stands between two
    // tables, which takes no height.)
    QCOMPARE(view.toPlainText().split('\n', Qt::SkipEmptyParts),
             whole.toPlainText().split('\n', Qt::SkipEmptyParts));

    const QTextDocument* shown = view.document();
    const QList<QTextTable*> pieces = tables(shown);
    constexpr int rowsPerPiece = ReportRenderer::RowsPerPiece;
    // Division rounded up: if a piece held 40 rows, 539 / 40 would give 13, twelve full pieces and
    // one of 20 rows.
    QCOMPARE(pieces.size(), (500 + rowsPerPiece - 1) / rowsPerPiece);
    const QList<qreal> starts = columnStarts(shown, pieces.first());
    // The rows alternate across the pieces as in one table, each row is one
    // line high (the widest name, far down, fits its column) and the footer
    // closes the last piece.
    int dataRow = 0;
    const qreal lineHeight = cellRect(shown, pieces.first(), 1, 0).height();
    // Starts at the first table's own top, so the first comparison holds by itself; from then on
    // each table must begin exactly where the one before it ended, with no gap.
    qreal bottom = shown->documentLayout()->frameBoundingRect(pieces.first()).top();
    for (QTextTable* table : pieces) {
        const QRectF frame = shown->documentLayout()->frameBoundingRect(table);
        QCOMPARE(frame.top(), bottom);
        bottom = frame.bottom();
        QCOMPARE(columnStarts(shown, table), starts);
        // Row 0 of the first piece is the head and the last row of the last piece is the footer;
        // both are left out so that dataRow counts data rows only. It starts from 0, so odd values
        // are the grey rows: 1 is "Row 002".
        const int first = table == pieces.first() ? 1 : 0;
        const int last = table == pieces.last() ? table->rows() - 1 : table->rows();
        for (int row = first; row < last; ++row, ++dataRow) {
            const QColor background = table->cellAt(row, 0).format().background().color();
            QCOMPARE(background == QColor("#ddd"), dataRow % 2 == 1);
            QCOMPARE(cellRect(shown, table, row, 0).height(), lineHeight);
        }
    }
    QCOMPARE(dataRow, 500);
    QCOMPARE(
        pieces.last()->cellAt(pieces.last()->rows() - 1, 0).firstCursorPosition().block().text(),
        QStringLiteral("Totals:"));
    // Within a pixel of where one table would put the columns.
    QTextTable* single = tables(&whole).first();
    // The same width as the shown document, set before the columns are measured, or the two
    // layouts would not be comparable.
    whole.setTextWidth(shown->textWidth());
    const QList<qreal> natural = columnStarts(&whole, single);
    for (int column = 0; column < starts.size(); ++column) {
        // The allowance grows by a pixel per column to the left: column 0 must match exactly,
        // column 2 may be off by two.
        QVERIFY2(qAbs(starts.at(column) - natural.at(column)) <= column,
                 qPrintable(QStringLiteral("column %1: %2 against %3")
                                .arg(column)
                                .arg(starts.at(column))
                                .arg(natural.at(column))));
    }
    // Its page width stays: relaying out the whole of it would be one step.
    QCOMPARE(view.lineWrapMode(), QTextEdit::FixedPixelWidth);
}

void MarvokReportTest::aNarrowViewWrapsTheWidestCellAsOneTableWould()
{
    const QString html = longReport(100, 70);
    const std::unique_ptr<MarvokReport> owner = showing(html, 300, 400);
    MarvokReport& view = *owner;
    QTRY_VERIFY(view.isComplete());
    const QTextDocument* shown = view.document();
    QTextDocument whole;
    whole.setDefaultStyleSheet(shown->defaultStyleSheet());
    whole.setDefaultFont(shown->defaultFont());
    whole.setHtml(html);
    whole.setTextWidth(shown->textWidth());
    const QList<qreal> natural = columnStarts(&whole, tables(&whole).first());
    // The pieces fit the page, the long name wraps in its column, and the
    // columns stand where one table would put them.
    for (QTextTable* table : tables(shown)) {
        QVERIFY(shown->documentLayout()->frameBoundingRect(table).right() <= shown->textWidth());
        const QList<qreal> starts = columnStarts(shown, table);
        for (int column = 0; column < starts.size(); ++column) {
            QVERIFY(qAbs(starts.at(column) - natural.at(column)) <= column);
        }
    }
    // Finds the 70th data row by piece and by row within it: with 20 rows to a piece, piece 3
    // starts at row 61 and row 70 is at index 9. This holds only while RowsPerPiece is below 70
    // and does not divide it, since the head shifts the rows of the first piece by one.
    QTextTable* wide = tables(shown).at(70 / ReportRenderer::RowsPerPiece);
    const int row = 70 % ReportRenderer::RowsPerPiece - 1;
    // A cell of one line would give a ratio of 1 and one of two lines about 2, so 1.5 separates
    // them.
    QVERIFY(cellRect(shown, wide, row, 0).height()
            > 1.5 * cellRect(shown, wide, row + 1, 0).height());
}

// The upper limit of the short way: exactly RowsPerPiece rows are there as soon as showReport()
// returns, without a turn of the event loop, and the lines go on wrapping to the widget's width.
void MarvokReportTest::aReportThatFitsOnePieceIsSetWhole()
{
    MarvokReport view;
    const QString html = longReport(ReportRenderer::RowsPerPiece);
    view.showReport(html);
    QVERIFY(view.isComplete());
    QCOMPARE(tables(view.document()).size(), 1);
    QTextDocument whole;
    whole.setHtml(html);
    QCOMPARE(view.toPlainText(), whole.toPlainText());
    QCOMPARE(view.lineWrapMode(), QTextEdit::WidgetWidth);
}

void MarvokReportTest::aNewReportReplacesOneStillComingIn()
{
    MarvokReport view;
    view.resize(800, 600);
    view.showReport(longReport(400));
    QVERIFY(!view.isComplete());
    view.showReport(longReport(3));
    QVERIFY(view.isComplete());
    // Gives turns left over from the first report the time to run. Any of its rows would show as
    // "Row 004", which the second report does not have.
    QTest::qWait(50);
    QVERIFY(view.toPlainText().contains("Row 003"));
    QVERIFY(!view.toPlainText().contains("Row 004"));
    QCOMPARE(view.lineWrapMode(), QTextEdit::WidgetWidth);
}

void MarvokReportTest::longReportsAreFreedAwayFromTheView()
{
    // Stands before the view so that it also records messages from freeing the documents; the list
    // must be empty at the end.
    MessageCapture messages;
    auto view = std::make_unique<MarvokReport>();
    view->resize(800, 600);
    view->showReport(longReport(200));
    QTRY_VERIFY(view->isComplete());
    // A QPointer turns null when its object is destroyed. The checks for null wait, so the
    // deletion may come in a later turn of the event loop.
    QPointer<QTextDocument> replaced = view->document();
    view->showReport(longReport(200));
    QVERIFY(view->document() != replaced);
    // The default style sheet belongs to the document, so a new document has to be given it again.
    QVERIFY(view->document()->defaultStyleSheet().contains(".even"));
    QTRY_VERIFY(replaced.isNull());
    QTRY_VERIFY(view->isComplete());
    QVERIFY(view->toPlainText().contains("Row 200"));

    // And when the view goes, also while a report is still coming in.
    view->showReport(longReport(300));
    QPointer<QTextDocument> last = view->document();
    view.reset();
    QTRY_VERIFY(last.isNull());
    QCOMPARE(messages.messages(), QStringList());
}

MARVOK_TEST_MAIN(MarvokReportTest)
#include "tst_marvokreport.moc"
