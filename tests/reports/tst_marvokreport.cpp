#include "reports/MarvokReport.h"
#include "reports/PieceWindow.h"
#include "reports/ReportHtml.h"
#include "reports/ReportPrintJob.h"
#include "reports/ReportRenderer.h"
#include "reports/ReportThreads.h"
#include "support/IsolatedSettings.h"
#include "support/MessageCapture.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <memory>
#include <optional>

namespace {

constexpr int RowsPerPiece = ReportRenderer::RowsPerPiece;
// More rows than the report view's document holds at once.
constexpr int WindowRows = PieceWindow::MaximumPieces * RowsPerPiece;

// The text of each page of a PDF, as pdftotext reads it.
QStringList pdfPages(const QString& fileName)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fileName, "-"});
    process.waitForFinished(60000);
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QChar('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) {
        pages.removeLast();
    }
    return pages;
}

QString rowName(int row)
{
    return QStringLiteral("Row %1").arg(row, 4, 10, QChar('0'));
}

// A report of the given rows (alternating, the first cell a link) with a
// footer of totals, as the reports write them; the row at wideRow, if any,
// has a long name.
QString longReport(int rows, int wideRow = -1)
{
    ReportHtml html(QStringLiteral("Long Report"));
    html.openTable({"Coffee", "Stock", "Cost"});
    for (int i = 1; i <= rows; ++i) {
        const QString name =
            i == wideRow ? QStringLiteral("Ethiopia Yirgacheffe Kochere Grade 1") : rowName(i);
        html.addRow({ReportHtml::link(QStringLiteral("marvok:/row/%1").arg(i), name),
                     ReportHtml::number(i), ReportHtml::number(i * 2.5)});
    }
    html.closeTable("Totals:", {ReportHtml::number(rows), QString()});
    return html.finish();
}

// Until the report threads have done all that is asked of them, and the
// view has taken in what they sent.
void settleReportThreads()
{
    ReportThreads::waitForDone();
    QCoreApplication::processEvents();
}

QPrinter* pdfPrinter(const QString& fileName)
{
    auto* printer = new QPrinter(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setOutputFileName(fileName);
    return printer;
}

bool printAndWait(MarvokReport& view, const QString& fileName)
{
    QSignalSpy printed(&view, &MarvokReport::printed);
    view.printTo(std::unique_ptr<QPrinter>(pdfPrinter(fileName)));
    return printed.wait(120000) && printed.first().first().toBool();
}

QList<QTextTable*> tables(const QTextDocument* document)
{
    QList<QTextTable*> found;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        auto* table = qobject_cast<QTextTable*>(QTextCursor(block).currentFrame());
        if (table && !found.contains(table)) {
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

struct ShownRow
{
    QString text;
    qreal top;
    qreal bottom;
    // Valid only as long as the document holds the row.
    QTextTable* table;
    int row;
};

// The first cells of the rows the document holds, top to bottom, with
// where they stand in it.
QList<ShownRow> heldRows(const QTextDocument* document)
{
    QList<ShownRow> rows;
    for (QTextTable* table : tables(document)) {
        for (int row = 0; row < table->rows(); ++row) {
            const QTextBlock block = table->cellAt(row, 0).firstCursorPosition().block();
            const QRectF cell = cellRect(document, table, row, 0);
            rows.append({block.text(), cell.top(), cell.bottom(), table, row});
        }
    }
    return rows;
}

// Whether the document holds all that the view's viewport shows: it is
// all in, or the pieces it holds cover the viewport.
bool viewportIsFilled(const MarvokReport& view)
{
    const QTextDocument* document = view.document();
    const QList<QTextFrame*> pieces = document->rootFrame()->childFrames();
    if (pieces.isEmpty() || qobject_cast<QTextTable*>(pieces.first())) {
        return !document->isEmpty();
    }
    const QAbstractTextDocumentLayout* layout = document->documentLayout();
    const qreal margin = document->documentMargin();
    const qreal top = std::max<qreal>(view.verticalScrollBar()->value(), margin);
    const qreal bottom =
        std::min<qreal>(view.verticalScrollBar()->value() + view.viewport()->height(),
                        document->size().height() - margin);
    return layout->frameBoundingRect(pieces.first()).top() <= top
        && layout->frameBoundingRect(pieces.last()).bottom() >= bottom;
}

// Scrolls through the whole report, half a screen at a time, and gives
// every row the view showed, in order, each once, with where it stood: a
// row seen at two places means the report moved under the reader.
QList<ShownRow> rowsSeenScrollingThrough(MarvokReport& view)
{
    QList<ShownRow> seen;
    QScrollBar* bar = view.verticalScrollBar();
    for (int value = 0;; value += view.viewport()->height() / 2) {
        bar->setValue(std::min(value, bar->maximum()));
        if (!QTest::qWaitFor([&view] { return viewportIsFilled(view); })) {
            qWarning() << "the view did not fill at" << bar->value();
            return {};
        }
        const qreal top = bar->value();
        const qreal bottom = top + view.viewport()->height();
        for (const ShownRow& row : heldRows(view.document())) {
            if (row.top < top || row.top >= bottom) {
                continue;
            }
            const auto known = std::find_if(
                seen.begin(), seen.end(), [&row](const ShownRow& s) { return s.text == row.text; });
            if (known == seen.end()) {
                seen.append(row);
            } else if (known->top != row.top) {
                qWarning() << row.text << "moved from" << known->top << "to" << row.top;
                return {};
            }
        }
        if (bar->value() == bar->maximum()) {
            return seen;
        }
    }
}

// The view of a window of the given size, shown, with the report in whole.
std::unique_ptr<MarvokReport> showingWhole(const QString& html, int width, int height)
{
    auto view = std::make_unique<MarvokReport>();
    view->resize(width, height);
    view->show();
    view->showReport(html);
    if (!QTest::qWaitFor([&view] { return view->isComplete(); }, 60000)) {
        qWarning() << "the report did not come in";
    }
    return view;
}

// A second run of this program: a long report shown and printed, and the
// program ends at once, the application object with it.
constexpr const char* PrintAtQuit = "--print-at-quit";
int printAtQuit(int argc, char** argv)
{
    IsolatedSettings settings;
    QApplication application(argc, argv);
    MarvokReport view;
    view.resize(800, 600);
    view.show();
    view.showReport(longReport(3 * WindowRows));
    view.printTo(std::unique_ptr<QPrinter>(pdfPrinter(QString::fromLocal8Bit(argv[2]))));
    return 0;
}

} // namespace

class MarvokReportTest : public QObject
{
    Q_OBJECT

private slots:
    void viewIsStyledAndFollowsNoLinks();
    void documentConventions_data();
    void documentConventions();
    void printsEveryPageOnceInOrder();
    void aLongReportFromAWideViewPrintsEveryColumn();
    void aPrintUnderWayAtQuitIsFinished();
    void aReportThatFitsOnePieceIsSetWhole();
    void aLongReportShowsEveryRowInPlace();
    void aLongReportLinesUpAndWrapsAsOneTable_data();
    void aLongReportLinesUpAndWrapsAsOneTable();
    void linksOfALongReportAreFollowed();
    void aLongReportKeepsTheViewsDocumentShort();
    void theLastReportStaysUntilTheNextOnesFirstScreen();
    void aNewReportReplacesOneStillComingIn();
    void aViewClosedWhileItsReportComesInLeavesNothingBehind();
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
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QFAIL("pdftotext (poppler-utils) is needed to read the printed pages");
    }
    // Laid out for the paper in more than one document.
    constexpr int rows = ReportPrintJob::PiecesPerDocument * RowsPerPiece + 300;
    MarvokReport view;
    view.resize(600, 400);
    view.show();
    // Still coming in: the print does not wait for it.
    view.showReport(longReport(rows));
    QVERIFY(!view.isComplete());

    QTemporaryDir directory;
    const QString pdf = directory.filePath(QStringLiteral("report.pdf"));
    QVERIFY(printAndWait(view, pdf));

    const QStringList pages = pdfPages(pdf);
    QVERIFY2(pages.size() > 10, qPrintable(QString::number(pages.size())));
    int next = 1;
    for (int page = 0; page < pages.size(); ++page) {
        const QStringList lines = pages.at(page).split('\n', Qt::SkipEmptyParts);
        const QStringList shown = lines.filter(QRegularExpression("Row \\d{4}"));
        QVERIFY2(!shown.isEmpty(), qPrintable(QStringLiteral("page %1 has no rows").arg(page + 1)));
        // Each page's slice starts at the top of its sheet.
        QVERIFY2(page == 0 || lines.first() == shown.first(), qPrintable(pages.at(page).left(200)));
        for (const QString& line : shown) {
            QCOMPARE(QRegularExpression("Row \\d{4}").match(line).captured(), rowName(next));
            ++next;
        }
    }
    QCOMPARE(next, rows + 1);
    QVERIFY(pages.first().contains("Long Report"));
    QVERIFY(pages.last().contains("Totals:"));

    // Only a copy is laid out for the printer.
    QTRY_VERIFY(view.isComplete());
    const QSizeF shownPageSize = view.document()->pageSize();
    QVERIFY(printAndWait(view, directory.filePath(QStringLiteral("again.pdf"))));
    QCOMPARE(view.document()->pageSize(), shownPageSize);
    QCOMPARE(pdfPages(directory.filePath(QStringLiteral("again.pdf"))), pages);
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
    const std::unique_ptr<MarvokReport> view = showingWhole(html.finish(), 1500, 600);

    QTemporaryDir directory;
    const QString pdf = directory.filePath(QStringLiteral("wide.pdf"));
    QVERIFY(printAndWait(*view, pdf));
    const QString printed = pdfPages(pdf).join(QChar('\n'));
    QVERIFY2(printed.contains(QLatin1String("Weight Loss")), qPrintable(printed.left(400)));
    QCOMPARE(printed.count(QRegularExpression(QStringLiteral("\\bL\\d{3}\\b"))), rows);
}

void MarvokReportTest::aPrintUnderWayAtQuitIsFinished()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QFAIL("pdftotext (poppler-utils) is needed to read the printed pages");
    }
    // The program ends while its report is still being laid out for the
    // screen and for the printer: the screen's work is given up, the print
    // finished, and nothing is left to run as the application object goes.
    QTemporaryDir directory;
    const QString pdf = directory.filePath(QStringLiteral("at-quit.pdf"));
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QCoreApplication::applicationFilePath(), {PrintAtQuit, pdf});
    QVERIFY(program.waitForFinished(120000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QString printed = pdfPages(pdf).join(QChar('\n'));
    QVERIFY2(printed.contains(rowName(3 * WindowRows)), qPrintable(printed.right(400)));
    QVERIFY(printed.contains("Totals:"));
}

void MarvokReportTest::aReportThatFitsOnePieceIsSetWhole()
{
    MarvokReport view;
    const QString html = longReport(RowsPerPiece);
    view.showReport(html);
    QVERIFY(view.isComplete());
    QCOMPARE(tables(view.document()).size(), 1);
    QTextDocument whole;
    whole.setHtml(html);
    QCOMPARE(view.toPlainText(), whole.toPlainText());
    QCOMPARE(view.lineWrapMode(), QTextEdit::WidgetWidth);
}

void MarvokReportTest::aLongReportShowsEveryRowInPlace()
{
    constexpr int rows = 2 * WindowRows;
    const std::unique_ptr<MarvokReport> view = showingWhole(longReport(rows), 800, 400);
    const QList<ShownRow> seen = rowsSeenScrollingThrough(*view);
    QStringList texts;
    for (const ShownRow& row : seen) {
        texts.append(row.text);
    }
    QStringList expected{"Coffee"};
    for (int i = 1; i <= rows; ++i) {
        expected.append(rowName(i));
    }
    expected.append("Totals:");
    QCOMPARE(texts, expected);
    // Row under row, as in one table, and the scroll bar ends with the
    // report.
    for (qsizetype i = 2; i < seen.size(); ++i) {
        const ShownRow& above = seen.at(i - 1);
        QVERIFY2(seen.at(i).top >= above.bottom
                     && seen.at(i).top < above.bottom + (above.bottom - above.top),
                 qPrintable(seen.at(i).text));
    }
    const ShownRow& totals = seen.last();
    QVERIFY(qAbs(view->document()->size().height() - totals.bottom)
            < 2 * (totals.bottom - totals.top));
}

void MarvokReportTest::aLongReportLinesUpAndWrapsAsOneTable_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wraps");
    // The widest name, far down, fits its column on a wide view and wraps
    // in it on a narrow one.
    QTest::newRow("wide view") << 800 << false;
    QTest::newRow("narrow view") << 300 << true;
}

void MarvokReportTest::aLongReportLinesUpAndWrapsAsOneTable()
{
    QFETCH(int, width);
    QFETCH(bool, wraps);
    constexpr int rows = 200;
    constexpr int wideRow = 170;
    const QString html = longReport(rows, wideRow);
    const std::unique_ptr<MarvokReport> view = showingWhole(html, width, 400);
    QTRY_COMPARE(heldRows(view->document()).size(), rows + 2);
    const QTextDocument* shown = view->document();
    QCOMPARE(view->lineWrapMode(), QTextEdit::FixedPixelWidth);

    QTextDocument whole;
    whole.setDefaultStyleSheet(shown->defaultStyleSheet());
    whole.setDefaultFont(shown->defaultFont());
    whole.setHtml(html);
    whole.setTextWidth(shown->textWidth());
    const QList<qreal> natural = columnStarts(&whole, tables(&whole).first());
    const QList<ShownRow> held = heldRows(shown);
    const qreal lineHeight = cellRect(shown, held.at(1).table, held.at(1).row, 0).height();
    int dataRow = 0;
    for (QTextTable* table : tables(shown)) {
        // Within a pixel of where one table would put the columns, and
        // inside the page.
        const QList<qreal> starts = columnStarts(shown, table);
        for (int column = 0; column < starts.size(); ++column) {
            QVERIFY2(qAbs(starts.at(column) - natural.at(column)) <= column,
                     qPrintable(QStringLiteral("column %1: %2 against %3")
                                    .arg(column)
                                    .arg(starts.at(column))
                                    .arg(natural.at(column))));
        }
        QVERIFY(shown->documentLayout()->frameBoundingRect(table).width() <= shown->textWidth());
        // The rows alternate across the pieces as in one table.
        for (int row = 0; row < table->rows(); ++row) {
            const QString text = table->cellAt(row, 0).firstCursorPosition().block().text();
            if (text == "Coffee" || text == "Totals:") {
                continue;
            }
            const QColor background = table->cellAt(row, 0).format().background().color();
            QCOMPARE(background == QColor("#ddd"), dataRow % 2 == 1);
            const qreal height = cellRect(shown, table, row, 0).height();
            QCOMPARE(height > 1.5 * lineHeight, wraps && dataRow + 1 == wideRow);
            ++dataRow;
        }
    }
    QCOMPARE(dataRow, rows);
}

void MarvokReportTest::linksOfALongReportAreFollowed()
{
    const std::unique_ptr<MarvokReport> view = showingWhole(longReport(3 * WindowRows), 800, 400);
    QSignalSpy clicked(view.get(), &MarvokReport::anchorClicked);
    // Far down, where the view's document held nothing at first.
    constexpr int target = 2 * WindowRows + 7;
    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(bar->maximum() * target / (3 * WindowRows));
    const auto targetCell = [&view]() -> std::optional<QRectF> {
        for (const ShownRow& row : heldRows(view->document())) {
            if (row.text == rowName(target)) {
                return cellRect(view->document(), row.table, row.row, 0);
            }
        }
        return std::nullopt;
    };
    QVERIFY(QTest::qWaitFor([&] { return viewportIsFilled(*view) && targetCell(); }));
    bar->setValue(int(targetCell()->top()) - 50);
    QVERIFY(QTest::qWaitFor([&view] { return viewportIsFilled(*view); }));
    const QRectF cell = *targetCell();
    const QPoint at = (cell.center() - QPointF(0, bar->value())).toPoint();
    QVERIFY(view->viewport()->rect().contains(at));
    QCOMPARE(view->anchorAt(at), QStringLiteral("marvok:/row/%1").arg(target));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.first().first().toUrl(), QUrl(QStringLiteral("marvok:/row/%1").arg(target)));
}

void MarvokReportTest::aLongReportKeepsTheViewsDocumentShort()
{
    constexpr int rows = 4 * WindowRows;
    const std::unique_ptr<MarvokReport> view = showingWhole(longReport(rows), 800, 400);
    settleReportThreads();
    QTRY_VERIFY(heldRows(view->document()).size() >= WindowRows);
    QVERIFY(heldRows(view->document()).size() <= WindowRows + 2 * RowsPerPiece);
    // And still the whole report is there to scroll to: its end,
    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(bar->maximum());
    QVERIFY(QTest::qWaitFor([&view] { return viewportIsFilled(*view); }));
    QVERIFY(view->toPlainText().contains(rowName(rows)));
    QVERIFY(view->toPlainText().contains("Totals:"));
    QVERIFY(!view->toPlainText().contains(rowName(1)));
    // and its middle.
    bar->setValue(bar->maximum() / 2);
    QVERIFY(QTest::qWaitFor([&view] { return viewportIsFilled(*view); }));
    QVERIFY(view->toPlainText().contains(rowName(rows / 2)));
    QVERIFY(heldRows(view->document()).size() <= WindowRows + 2 * RowsPerPiece);
}

void MarvokReportTest::theLastReportStaysUntilTheNextOnesFirstScreen()
{
    MarvokReport view;
    view.resize(800, 600);
    view.show();
    view.showReport(longReport(3));
    view.showReport(longReport(WindowRows));
    // Until the first screen of the long one is ready, the short one stays.
    QVERIFY(view.toPlainText().contains(rowName(3)));
    QVERIFY(!view.toPlainText().contains(rowName(4)));
    QTRY_VERIFY(view.toPlainText().contains(rowName(4)));
    QVERIFY(view.toPlainText().contains(rowName(1)));
}

void MarvokReportTest::aNewReportReplacesOneStillComingIn()
{
    MarvokReport view;
    view.resize(800, 600);
    view.show();
    view.showReport(longReport(WindowRows));
    QVERIFY(!view.isComplete());
    view.showReport(longReport(3));
    QVERIFY(view.isComplete());
    // Once the threads are done with what the long report asked of them,
    // nothing of it has come in.
    settleReportThreads();
    QVERIFY(view.toPlainText().contains(rowName(3)));
    QVERIFY(!view.toPlainText().contains(rowName(4)));
    QCOMPARE(view.lineWrapMode(), QTextEdit::WidgetWidth);
}

void MarvokReportTest::aViewClosedWhileItsReportComesInLeavesNothingBehind()
{
    MessageCapture messages;
    // Before it is cut, and with its first screen shown while the rest is
    // measured.
    for (const bool firstScreen : {false, true}) {
        auto view = std::make_unique<MarvokReport>();
        view->resize(800, 600);
        view->show();
        view->showReport(longReport(4 * WindowRows));
        QVERIFY(QTest::qWaitFor([&] { return view->document()->isEmpty() != firstScreen; }));
        QVERIFY(!view->isComplete());
        view.reset();
    }
    settleReportThreads();
    QCOMPARE(messages.messages(), QStringList());
}

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], PrintAtQuit) == 0) {
        return printAtQuit(argc, argv);
    }
    IsolatedSettings isolatedSettings;
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Marvok"));
    QApplication::setApplicationName(QStringLiteral("Marvok"));
    QTEST_SET_MAIN_SOURCE_PATH
    MarvokReportTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_marvokreport.moc"
