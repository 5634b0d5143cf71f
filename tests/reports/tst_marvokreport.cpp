#include "reports/MarvokReport.h"
#include "reports/ReportHtml.h"
#include "support/TestMain.h"

#include <QAbstractTextDocumentLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>

namespace {

// The text of each page of a PDF, as pdftotext reads it.
QStringList pdfPages(const QString& fileName)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fileName, "-"});
    process.waitForFinished(30000);
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QChar('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) {
        pages.removeLast();
    }
    return pages;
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
};

void MarvokReportTest::viewIsStyledAndFollowsNoLinks()
{
    MarvokReport view;
    QCOMPARE(view.title(), QStringLiteral("Marvok Report"));
    view.setTitle(QStringLiteral("Batch Log"));
    QCOMPARE(view.title(), QStringLiteral("Batch Log"));
    QVERIFY(!view.openLinks());
    QVERIFY(view.isReadOnly());
    QVERIFY(view.document()->defaultStyleSheet().contains(".even { background-color: #ddd; }"));
    view.setHtml(QStringLiteral("<html><table><tr class=\"even\"><td>x</td></tr></table></html>"));
    // The style sheet's grey reaches the row of class "even".
    QVERIFY(view.toHtml().contains("#dddddd"));
}

void MarvokReportTest::documentConventions_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");

    ReportHtml alternating(QStringLiteral("Heading"));
    alternating.openTable({"A", "B"});
    alternating.addRow({ReportHtml::number(2.5e6), ReportHtml::number(12.5)});
    alternating.addRow({ReportHtml::number(0.1), ReportHtml::number(2)});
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
    ReportHtml html(QStringLiteral("Long Report"));
    html.openTable({"Row"});
    for (int i = 1; i <= 300; ++i) {
        html.addRow({QStringLiteral("Row %1").arg(i, 3, 10, QChar('0'))});
    }
    html.closeTable();
    MarvokReport view;
    view.resize(600, 400);
    view.setHtml(html.finish());
    const QSizeF shownPageSize = view.document()->pageSize();

    QTemporaryDir directory;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(directory.filePath(QStringLiteral("report.pdf")));
    view.printTo(&printer);

    const QStringList pages = pdfPages(printer.outputFileName());
    QVERIFY2(pages.size() > 3, qPrintable(QString::number(pages.size())));
    int next = 1;
    for (int page = 0; page < pages.size(); ++page) {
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
    // Only a copy was laid out for the printer.
    QCOMPARE(view.document()->pageSize(), shownPageSize);
}

MARVOK_TEST_MAIN(MarvokReportTest)
#include "tst_marvokreport.moc"
