/*
 * Checks the HTML that six report requests make of their database answers. A test sets up a
 * request, sends it through storage() with sendAndWait, and compares reportContent() with HTML
 * written out by hand, often as a whole document. The test functions share one database, filled
 * before the first of them runs; those that need further rows add them and delete them again, as
 * leftovers would change what other tests expect. Where a figure depends on the current date, the
 * rows are dated relative to the server's day and the expected dates are counted from that same
 * day.
 */
#include "reports/AvailabilityRequest.h"
#include "reports/BatchDetailsRequest.h"
#include "reports/BatchLogRequest.h"
#include "reports/CostRequest.h"
#include "reports/InvoicesRequest.h"
#include "reports/RecentProductionRequest.h"
#include "storage/StorageInterface.h"
#include "support/ApplicationTestMain.h"
#include "support/MessageCapture.h"
#include "support/OfficeFixture.h"
#include "support/ReportFixture.h"
#include "support/RequestWaiter.h"
#include "support/ServerDate.h"
#include "support/TestDatabase.h"

#include <QRegularExpression>

#include <ctime>
#include <memory>

using OfficeFixture::storage;

namespace {

// Ends inside the open tbody: a test appends its rows and then the closing tags, and a log that
// found nothing is this head with the closing tags straight after it.
const QString BatchLogHead = QStringLiteral(
    "<html><div class=\"title\">Batch Log</div><div>&nbsp;</div><table><thead><tr>"
    "<th class=\"head\">Time</th><th class=\"head\">Files</th><th class=\"head\">Roasted "
    "Coffee</th><th class=\"head\">Green Weight</th><th class=\"head\">Roasted Weight</th>"
    "<th class=\"head\">% Loss</th></tr></thead><tbody>");

// The caller passes the opening tag whole, since a row's class depends on its place in the report
// and not on its batch.
QString batchLogRow(const QString& opening, const QString& link, const QString& shown,
                    const QString& rest)
{
    // The rest is joined on after arg() has run, so the percent signs of its loss column are not
    // looked at as place markers.
    return opening + QStringLiteral("<td><a href=\"%1\">%2</a></td>").arg(link, shown) + rest
        + QStringLiteral("</tr>");
}

// A roastery of its own for the figures that run from the server's current
// date: the report fixture's green coffees, bought before it and used whole
// days before it, with stock, use and days such that no use rate and no
// run-out day falls on a half, where two ways of rounding part.
const QStringList AvailabilityRoastery{
    // The later purchase of 306 goes in first: its time makes it the latest.
    "INSERT INTO purchase (time, item, quantity, cost, vendor) VALUES "
    "(current_date - 30, 301, 100, 4, 'Importer'), "
    "(current_date - 30, 302, 50, 5, 'Importer'), "
    "(current_date - 30, 303, 31, 6, 'Importer'), "
    "(current_date - 30, 304, 20, 7, 'Importer'), "
    "(current_date - 30, 305, 10, 3, 'Importer'), "
    "(current_date - 30, 306, 40, 2.5, 'Importer'), "
    "(current_date - 60, 306, 40, 2, 'Importer'), "
    "(current_date - 30, 307, 25, 3.5, 'Importer')",
    "INSERT INTO roasting_log (time, unroasted_id, unroasted_quantity, "
    "unroasted_total_quantity, roasted_id, roasted_quantity, transaction_type, machine) VALUES "
    "(current_date - 3 + time '09:00', '{304}', '{5}', 5, 401, 4, 'ROAST', 3), "
    "(current_date - 2 + time '10:00', '{301,303}', '{6,5}', 11, 401, 9, 'ROAST', 3), "
    "(current_date - 1 + time '23:59:59', '{307}', '{0}', 0, 402, 0, 'ROAST', 3), "
    "(current_date + time '00:00', '{301,302}', '{4,5}', 9, 402, 7.5, 'ROAST', 3)",
};

} // namespace

// QTest runs the private slots in the order declared here, on one object, so m_database and its
// rows carry over from test to test. Added rows bear a mark by which they are deleted again:
// machine 8 for the long log, 5 for the listed batches, 7 for recent production, and a time of
// their own for the cost rows. A new test needs a mark that no other row bears, or its clean-up
// takes those rows along.
class ReportRequestsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    // A function named with _data fills a table, and QTest then runs the function of the same name
    // once for each row of it.
    void batchLog_data();
    void batchLog();
    void longBatchLogShowsItsNewestRowsFirst();
    void batchDetails_data();
    void batchDetails();
    void batchDetailsOfAMalformedLink();
    void everyListedBatchOpens_data();
    void everyListedBatchOpens();
    void availability();
    void invoices_data();
    void invoices();
    void cost();
    void costOfACoffeeBoughtTwiceIsItsLatestPurchase();
    void costWithoutGreenCostsShowsNothing();
    void recentProduction();

private:
    // Held by pointer so that the database is made in initTestCase, where a failure can be
    // reported, and let go in cleanupTestCase at a chosen moment.
    std::unique_ptr<TestDatabase> m_database;
};

// A failed QVERIFY2 here makes QTest skip the test functions, so none of them runs against a
// missing or half-filled database.
void ReportRequestsTest::initTestCase()
{
    m_database = std::make_unique<TestDatabase>();
    QVERIFY2(m_database->create(), qPrintable(m_database->errorString()));
    QVERIFY2(ReportFixture::populate(*m_database), qPrintable(m_database->errorString()));
    // Comes last, when the database exists and has its rows.
    storage()->sendReset();
}

void ReportRequestsTest::cleanupTestCase()
{
    // A bare request, sent for its answer alone: once it is back, the storage has got as far as
    // this request, and the database object can go. The reset below must stay after it.
    RequestInfo flush;
    QVERIFY(sendAndWait(*storage(), flush));
    m_database.reset();
}

// The expected rows stand newest first. The range is given in whole days, so the cases sit at the
// edges: the first midnight of a range, the last millisecond of its end day, and the midnight
// after that.
void ReportRequestsTest::batchLog_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("html");

    // The last millisecond of 6 March still belongs to a range ending that day. With 0 in and 0
    // out the loss is 0 divided by 0, which the report shows as nan% and does not hide.
    const QString midnightOfTheEnd = batchLogRow(
        "<tr>", "marvok:/batchDetails/1/2024-03-06T23:59:59.999", "2024-03-06 23:59:59.999",
        "<td></td><td>Espresso &lt;Dark&gt;</td><td>0</td><td>0</td><td>nan%</td>");
    // Second from the top, hence the class "even". The loss is (12 - 10) / 12, shown here with six
    // significant digits as 16.6667%; the details of the same batch show 16.67%.
    const QString ethiopia = batchLogRow(
        "<tr class=\"even\">", "marvok:/batchDetails/3/2024-03-05T10:20:30.000",
        "2024-03-05 10:20:30.000",
        "<td></td><td>Espresso &lt;Dark&gt;</td><td>12</td><td>10</td><td>16.6667%</td>");
    // Stands exactly on the first midnight of the range and must be in it. The loss is (10 - 8.5)
    // / 10, or 15%.
    const QString midnight = batchLogRow(
        "<tr>", "marvok:/batchDetails/3/2024-03-05T00:00:00.000", "2024-03-05 00:00:00.000",
        "<td>{9001}</td><td>House Blend</td><td>10</td><td>8.5</td><td>15%</td>");
    // The fixture also has a batch at midnight on 7 March, which the next case finds. An end taken
    // as "up to and including the next midnight" would list it here as well.
    QTest::newRow("two days, midnight of the first included, of the next excluded")
        << QDate(2024, 3, 5) << QDate(2024, 3, 6)
        << BatchLogHead + midnightOfTheEnd + ethiopia + midnight + "</tbody></table></html>";
    QTest::newRow("a day that starts with a batch") << QDate(2024, 3, 7) << QDate(2024, 3, 7)
                                                    << BatchLogHead
            + batchLogRow("<tr>", "marvok:/batchDetails/3/2024-03-07T00:00:00.000",
                          "2024-03-07 00:00:00.000",
                          "<td></td><td>House Blend</td><td>10</td><td>8</td><td>20%</td>")
            + "</tbody></table></html>";
    // A reversed range is answered like an empty one: head and closing tags, with no row between
    // them and no failure.
    QTest::newRow("a start after the end finds nothing")
        << QDate(2024, 3, 6) << QDate(2024, 3, 5) << BatchLogHead + "</tbody></table></html>";
}

void ReportRequestsTest::batchLog()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QString, html);

    BatchLogRequest request;
    // Both spies are in place before the range is set and the request sent, so a refresh or
    // preview at any point from there on is counted.
    QSignalSpy refreshed(&request, &BatchLogRequest::refresh);
    QSignalSpy previews(&request, &BatchLogRequest::preview);
    request.setDateRange(start, end);
    QVERIFY(sendAndWait(*storage(), request));
    // Waits for the signal, which may need the event loop to turn after sendAndWait has returned.
    // The content is compared after that.
    QTRY_COMPARE(refreshed.count(), 1);
    QCOMPARE(request.reportContent(), html);
    // These logs have three rows at most, too few for a preview; a long log is what brings one.
    QCOMPARE(previews.count(), 0);
}

void ReportRequestsTest::longBatchLogShowsItsNewestRowsFirst()
{
    // One more batch than a preview holds, each a minute after the last.
    QVERIFY2(m_database->exec(
                 QStringLiteral(
                     "INSERT INTO roasting_log (time, roasted_id, roasted_quantity, "
                     "unroasted_total_quantity, transaction_type, machine) SELECT timestamp "
                     "'2025-06-01 08:00' + g * interval '1 minute', 401, 8, 10, 'ROAST', 8 FROM "
                     "generate_series(1, %1) g")
                     .arg(BatchLogRequest::PreviewRows + 1)),
             qPrintable(m_database->errorString()));
    // Made after the rows are stored. If a preview holds 64 rows, g runs from 1 to 65 and the
    // batches from 08:01 to 09:05, which fits the times looked for below.
    BatchLogRequest request;
    QStringList previews;
    // The request is the context object, so the lambda runs in the thread the request lives in,
    // and the list is not touched from the storage's side. The HTML is kept as it was when sent,
    // since the request's own content goes on to the whole log.
    connect(&request, &BatchLogRequest::preview, &request,
            [&previews](const QString& html) { previews.append(html); });
    request.setDateRange(QDate(2025, 6, 1), QDate(2025, 6, 1));
    QVERIFY(sendAndWait(*storage(), request));
    // Deleted before the contents are compared: a failed comparison returns from the function and
    // would leave the rows for the tests that follow.
    QVERIFY2(m_database->exec(QStringLiteral("DELETE FROM roasting_log WHERE machine = 8")),
             qPrintable(m_database->errorString()));
    QTRY_COMPARE(previews.size(), 1);

    // The preview is the whole log without its oldest row.
    const QString whole = request.reportContent();
    QVERIFY(whole.contains("2025-06-01 09:05:00.000"));
    // Newest come first and this report has no footer, so the last row tag opens the oldest batch.
    // The search leaves out the closing bracket because the tag may carry the class "even".
    // Cutting there removes the closing tags too, which the comparison adds again.
    const qsizetype oldest = whole.lastIndexOf(QStringLiteral("<tr"));
    QCOMPARE(previews.first(), whole.left(oldest) + QStringLiteral("</tbody></table></html>"));
    QVERIFY(previews.first().contains("2025-06-01 08:02:00.000"));
    QVERIFY(!previews.first().contains("2025-06-01 08:01:00.000"));
}

// An empty profile column stands for a batch without a profile file; the test then expects an
// empty file name as well.
void ReportRequestsTest::batchDetails_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QByteArray>("profile");

    QTest::newRow("midnight batch with its profile")
        << "marvok:/batchDetails/3/2024-03-05T00:00:00.000"
        << "<html><table><tr><th class=\"alignRight\">Roasted Coffee:</th><td>House Blend</td>"
           "<th class=\"alignRight\">Roasted At:</th><td>2024-03-05 00:00:00.000</td></tr>"
           "<tr><td></td><td></td><th class=\"alignRight\">Batch Duration:</th>"
           "<td>00:12:00</td></tr></table><p></p><table><thead><tr><th>Green Coffee</th>"
           "<th>Weight</th></tr></thead><tbody><tr><td>Kenya AA (301)</td><td>10</td></tr>"
           "</tbody><tfoot><tr><th>Green Total:</th><td>10</td></tr><tr><th>Roasted Weight:"
           "</th><td>8.5</td><tr><th>Weight Loss:</th><td>15%</td></tfoot></table><p></p>"
           "<table><tr><th class=\"alignRight\">Approved:</th><td>true</td></tr><tr><th "
           "class=\"alignRight\">Files:</th><td>{9001}</td></tr><tr><th class=\"alignRight\">"
           "Annotations:</th><td><div>First line</div><div>Third &lt;line&gt;</div></td></tr>"
           "</table></html>"
        << ReportFixture::profile();
    // The comma and the quotes belong to the name. They must neither split it in two nor push the
    // weights out of step: 6 of coffee 301 and 6 of coffee 303 make the total of 12, and 12 to 10
    // is a loss of 16.67%.
    QTest::newRow("a coffee with a comma and quotes beside its weight")
        << "marvok:/batchDetails/3/2024-03-05T10:20:30.000"
        << "<html><table><tr><th class=\"alignRight\">Roasted Coffee:</th><td>Espresso "
           "&lt;Dark&gt;</td><th class=\"alignRight\">Roasted At:</th><td>2024-03-05 "
           "10:20:30.000</td></tr><tr><td></td><td></td><th class=\"alignRight\">Batch "
           "Duration:</th><td>00:11:30</td></tr></table><p></p><table><thead><tr><th>Green "
           "Coffee</th><th>Weight</th></tr></thead><tbody><tr><td>Kenya AA (301)</td>"
           "<td>6</td></tr><tr><td>Ethiopia, Guji &quot;Natural&quot; (303)</td><td>6</td>"
           "</tr></tbody><tfoot><tr><th>Green Total:</th><td>12</td></tr><tr><th>Roasted "
           "Weight:</th><td>10</td><tr><th>Weight Loss:</th><td>16.67%</td></tfoot></table>"
           "<p></p><table><tr><th class=\"alignRight\">Approved:</th><td>false</td></tr><tr>"
           "<th class=\"alignRight\">Files:</th><td></td></tr><tr><th class=\"alignRight\">"
           "Annotations:</th><td></td></tr></table></html>"
        << QByteArray();
    // A batch with no green coffees must not drop out of the answer. It comes back with one empty
    // row in the table of green coffees, a total of 0, and a loss that is not a number.
    QTest::newRow("a batch without green coffees is found")
        << "marvok:/batchDetails/1/2024-03-06T23:59:59.999"
        << "<html><table><tr><th class=\"alignRight\">Roasted Coffee:</th><td>Espresso "
           "&lt;Dark&gt;</td><th class=\"alignRight\">Roasted At:</th><td>2024-03-06 "
           "23:59:59.999</td></tr><tr><td></td><td></td><th class=\"alignRight\">Batch "
           "Duration:</th><td></td></tr></table><p></p><table><thead><tr><th>Green Coffee</th>"
           "<th>Weight</th></tr></thead><tbody><tr><td></td><td></td></tr></tbody><tfoot><tr>"
           "<th>Green Total:</th><td>0</td></tr><tr><th>Roasted Weight:</th><td>0</td><tr><th>"
           "Weight Loss:</th><td>nan%</td></tfoot></table><p></p><table><tr><th "
           "class=\"alignRight\">Approved:</th><td></td></tr><tr><th class=\"alignRight\">"
           "Files:</th><td></td></tr><tr><th class=\"alignRight\">Annotations:</th><td></td>"
           "</tr></table></html>"
        << QByteArray();
}

void ReportRequestsTest::batchDetails()
{
    QFETCH(QString, link);
    QFETCH(QString, html);
    QFETCH(QByteArray, profile);

    // The braces are needed: with round ones, QUrl(link) would be read as a parameter named link,
    // and the line would declare a function instead of a request.
    BatchDetailsRequest request{QUrl(link)};
    QVERIFY(sendAndWait(*storage(), request));
    QCOMPARE(request.reportContent(), html);
    QCOMPARE(request.fileData(), profile);
    QCOMPARE(request.fileName(), profile.isEmpty() ? QString() : QStringLiteral("Kenya roast.xml"));
}

void ReportRequestsTest::batchDetailsOfAMalformedLink()
{
    // Capturing has to start before the request is made, because its constructor already reports
    // the link.
    MessageCapture messages;
    BatchDetailsRequest request{QUrl(QStringLiteral("marvok:/batchDetails/3"))};
    // Splitting the path at its slashes gives an empty part before the first one, hence the ""
    // ahead of "batchDetails". The time that should follow "3" is absent. The extra parentheses
    // keep the commas of the list from being taken as further macro arguments.
    QCOMPARE(messages.messages(),
             (QStringList{"Invalid URL: marvok:/batchDetails/3", "Path: /batchDetails/3",
                          "Parts:", "", "batchDetails", "3"}));
    // A request with a link it could not read can still be sent and is still answered. Its report
    // is that of no batch: empty cells, a loss of nan%, and no file.
    QVERIFY(sendAndWait(*storage(), request));
    const QString html = request.reportContent();
    QVERIFY(html.contains("<th class=\"alignRight\">Roasted Coffee:</th><td></td>"));
    QVERIFY(html.contains("<td>nan%</td>"));
    QVERIFY(request.fileData().isEmpty());
}

void ReportRequestsTest::everyListedBatchOpens_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");

    // Imports and other clients store times finer than a millisecond.
    QTest::newRow("microseconds") << "2024-03-08 09:15:30.123456"
                                  << "2024-03-08 09:15:30.123456";
    // Rounded to milliseconds this would become 09:15:31.000, a time at which nothing is stored,
    // and the link would open no batch. Such a time is therefore shown with all six digits, while
    // one that fits milliseconds keeps three.
    QTest::newRow("just under a second") << "2024-03-08 09:15:30.9996"
                                         << "2024-03-08 09:15:30.999600";
    // An hour that local time skips where the clock springs forward.
    QTest::newRow("spring-forward gap") << "2024-03-31 02:30:00"
                                        << "2024-03-31 02:30:00.000";
}

// Follows a batch as a reader would: store it, list its day in the log, take the first link out of
// the report, and open the details with it. The time has to pass through the link unchanged, for
// the details are looked up by it.
void ReportRequestsTest::everyListedBatchOpens()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);

    // A zone with daylight saving, for the whole way from the log to the
    // details.
    const QByteArray zone = qgetenv("TZ");
    // qgetenv() gives an empty array both for an unset variable and for an empty one, so the
    // difference has to be asked for separately.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    // In this zone the clock goes from 02:00 to 03:00 on 2024-03-31, so 02:30 does not exist
    // there. A time passed through local time on the way would come out shifted.
    qputenv("TZ", "Europe/Berlin");
    // Makes the C library read TZ again; changing the variable alone need not reach it.
    tzset();
    QVERIFY2(m_database->exec(QStringLiteral("INSERT INTO roasting_log (time, roasted_id, "
                                             "roasted_quantity, unroasted_total_quantity, "
                                             "transaction_type, machine, annotation) VALUES "
                                             "('%1', 403, 8, 10, 'ROAST', 5, 'Imported')")
                                  .arg(stored)),
             qPrintable(m_database->errorString()));
    BatchLogRequest log;
    // The first ten characters are the date, as in "2024-03-08", and the log is asked for that
    // single day.
    const QDate day = QDate::fromString(stored.left(10), Qt::ISODate);
    log.setDateRange(day, day);
    // The outcome is kept and checked further down. A check here would, on failure, return with
    // the batch still stored and the zone still changed.
    const bool listed = sendAndWait(*storage(), log);
    // The first group is the link, the second the time as shown. Without a match both are empty,
    // and the checks at the end fail.
    const QRegularExpression href(QStringLiteral("<a href=\"([^\"]*)\">([^<]*)</a>"));
    const QRegularExpressionMatch match = href.match(log.reportContent());
    BatchDetailsRequest details{QUrl(match.captured(1))};
    const bool opened = sendAndWait(*storage(), details);
    QVERIFY2(m_database->exec("DELETE FROM roasting_log WHERE machine = 5"),
             qPrintable(m_database->errorString()));
    // Unset and empty are not the same to the C library: an empty TZ means UTC, an unset one the
    // system's own zone.
    hadZone ? qputenv("TZ", zone) : qunsetenv("TZ");
    tzset();

    QVERIFY(listed && opened);
    QVERIFY2(details.found(), qPrintable(match.captured(1)));
    // The annotation shows that the details are those of the batch stored above and not of some
    // other one.
    QVERIFY2(details.reportContent().contains("<div>Imported</div>"),
             qPrintable(match.captured(1)));
    QCOMPARE(match.captured(2), shown);
}

void ReportRequestsTest::availability()
{
    // Built anew on a fresh database for each try, so that the days of use
    // are those the statements name, whatever the day.
    AvailabilityRequest request;
    // Declared outside the lambda because the fresh database, and its error text with it, is gone
    // when the lambda returns.
    QString error;
    const QDate today = ServerDate::runWithinOneDay(*m_database, [&](QDate) {
        TestDatabase roastery;
        // Failures are gathered in this flag and not returned at once: after the first one the
        // remaining steps are skipped, but the storage is still connected back to the shared
        // database.
        bool answered = OfficeFixture::connectToNewDatabase(roastery);
        for (const QString& statement : ReportFixture::greenCoffees() + AvailabilityRoastery) {
            answered = answered && roastery.exec(statement);
        }
        error = roastery.errorString();
        answered = answered && sendAndWait(*storage(), request);
        // Has to happen while the fresh database still exists. flushStorage() stands first in the
        // return expression, so it runs even if the report failed, and it is done before roastery
        // is destroyed at the end of the lambda.
        OfficeFixture::connectAsSuperuser(*m_database);
        return OfficeFixture::flushStorage() && answered;
    });
    QVERIFY2(today.isValid(), qPrintable(error));
    auto in = [today](int days) { return today.addDays(days).toString(Qt::ISODate); };
    // The use rate spreads what was used over the days from the first use through today, both
    // counted. Decaf Mexico was first used three days ago: 5 lb over four days is 1.25 a day, and
    // the 15 lb left last 12 days. The stock cost is stock times unit cost, here 15 x 7 = 105.
    const QStringList rows{
        // First used today: one day of use.
        "<tr><td>Colombia &lt;Huila&gt; &amp; &quot;Sons&quot; (302)</td><td>45</td><td>inf</td>"
        "<td>5</td><td>225</td><td>5</td><td>"
            + in(9) + "</td></tr>",
        "<tr class=\"even\"><td>Decaf Mexico (304)</td><td>15</td><td>inf</td><td>7</td>"
        "<td>105</td><td>1.25</td><td>"
            + in(12) + "</td></tr>",
        // 5 lb in three days, 1.67 a day; 26 lb last 15.6 days.
        "<tr><td>Ethiopia, Guji &quot;Natural&quot; (303)</td><td>26</td><td>inf</td><td>6</td>"
        "<td>156</td><td>1.67</td><td>"
            + in(16) + "</td></tr>",
        // 10 lb in three days, 3.33 a day.
        "<tr class=\"even\"><td>Kenya AA (301)</td><td>90</td><td>1.5</td><td>4</td>"
        "<td>360</td><td>3.33</td><td>"
            + in(27) + "</td></tr>",
        "<tr><td>Never Used (305)</td><td>10</td><td>inf</td><td>3</td><td>30</td><td>0</td>"
        "<td></td></tr>",
        // Bought twice: the later cost counts.
        "<tr class=\"even\"><td>Twice Bought (306)</td><td>80</td><td>inf</td><td>2.5</td>"
        "<td>200</td><td>0</td><td></td></tr>",
        // Used with 0 lb: no run-out date rather than a failed report.
        "<tr><td>Zero Use (307)</td><td>25</td><td>inf</td><td>3.5</td><td>87.5</td><td>0</td>"
        "<td></td></tr>",
    };
    // The totals add up the rows: 45 + 15 + 26 + 90 + 10 + 80 + 25 = 291 lb of stock, worth
    // 1163.5. Columns in which a sum would mean nothing stay empty.
    QCOMPARE(request.reportContent(),
             "<html><div class=\"title\">Inventory and Availability</div><div>&nbsp;</div>"
             "<table><thead><tr><th class=\"head\">Coffee</th><th class=\"head\">Stock</th>"
             "<th class=\"head\">Bags</th><th class=\"head\">Unit Cost</th><th "
             "class=\"head\">Stock Cost</th><th class=\"head\">Use Rate</th><th "
             "class=\"head\">Availability</th></tr></thead><tbody>"
                 + rows.join(QString())
                 + "</tbody><tfoot><tr><th class=\"foot\">Totals:</th><td "
                   "class=\"foot\">291</td><td class=\"foot\"></td><td class=\"foot\"></td><td "
                   "class=\"foot\">1163.5</td><td class=\"foot\"></td><td "
                   "class=\"foot\"></td></tr></tfoot></table></html>");
}

// The rows stand newest day first and, unlike those of the other lists, carry no class "even".
// INV-4 has an empty cost, which is not the same as a cost of 0.
void ReportRequestsTest::invoices_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("rows");

    QTest::newRow("midnight of the first day included, of the next excluded")
        << QDate(2024, 3, 5) << QDate(2024, 3, 6)
        << "<tr><td><a href=\"2\">2024-03-06</a></td><td>Importer</td><td>INV-2</td><td>100</td>"
           "</tr><tr><td><a href=\"4\">2024-03-06</a></td><td>Importer</td><td>INV-4</td>"
           "<td></td></tr><tr><td><a href=\"1\">2024-03-05</a></td><td>Importer &lt;A&amp;B&gt; "
           "&quot;Ltd&quot;</td><td>INV-1</td><td>455.5</td></tr>";
    // Null dates set no limits, so INV-3 of 7 March, beyond the range of the case above, comes in
    // as well.
    QTest::newRow("lifetime")
        << QDate() << QDate()
        << "<tr><td><a href=\"3\">2024-03-07</a></td><td>Importer</td><td>INV-3</td><td>50</td>"
           "</tr><tr><td><a href=\"2\">2024-03-06</a></td><td>Importer</td><td>INV-2</td>"
           "<td>100</td></tr><tr><td><a href=\"4\">2024-03-06</a></td><td>Importer</td>"
           "<td>INV-4</td><td></td></tr><tr><td><a href=\"1\">2024-03-05</a></td><td>Importer "
           "&lt;A&amp;B&gt; &quot;Ltd&quot;</td><td>INV-1</td><td>455.5</td></tr>";
}

void ReportRequestsTest::invoices()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QString, rows);

    InvoicesRequest request;
    request.setDateRange(start, end);
    QVERIFY(sendAndWait(*storage(), request));
    QCOMPARE(request.reportContent(),
             "<html><div class=\"title\">Invoices</div><div>&nbsp;</div><table><thead><tr><th "
             "class=\"head\">Date</th><th class=\"head\">Vendor</th><th "
             "class=\"head\">Invoice</th><th class=\"head\">Cost</th></tr></thead><tbody>"
                 + rows + "</tbody></table></html>");
}

// What a pound roasted costs is the price of the green blend times green weight over roasted
// weight: 6.00 x 10 / 8 = 7.50. With a single approved batch, the least, greatest and mean cost
// are the same.
void ReportRequestsTest::cost()
{
    CostRequest request;
    QVERIFY(sendAndWait(*storage(), request));
    // House Blend's latest batch is half Colombia at 5.00 and half Decaf
    // Mexico at 7.00 (6.00 a pound of green), with one approved batch of
    // that blend at 10 lb green to 8 lb roasted. Espresso's latest batch has
    // no green coffees, so its blend is not a number.
    QCOMPARE(request.reportContent(),
             "<html><div class=\"title\">Cost of Green Coffee for Roasted Coffee</div><div>"
             "&nbsp;</div><table><thead><tr><th class=\"head\">Coffee</th><th class=\"head\">"
             "Min Cost</th><th class=\"head\">Max Cost</th><th class=\"head\">Mean Cost</th>"
             "</tr></thead><tbody><tr><td>Espresso &lt;Dark&gt;</td><td>nan</td><td>nan</td>"
             "<td>nan</td></tr><tr class=\"even\"><td>House Blend</td><td>7.50</td><td>7.50</td>"
             "<td>7.50</td></tr></tbody></table></html>");
}

void ReportRequestsTest::costOfACoffeeBoughtTwiceIsItsLatestPurchase()
{
    // House Blend's latest batch is all of the coffee bought twice, and a
    // correction dated before both purchases comes in last.
    QVERIFY2(m_database->exec(
                 "INSERT INTO roasting_log (time, unroasted_id, unroasted_quantity, "
                 "unroasted_total_quantity, roasted_id, roasted_quantity, transaction_type, "
                 "machine, approval) VALUES ('2024-04-01 08:00', '{306}', '{12}', 12, 401, 10, "
                 "'ROAST', 3, true)"),
             qPrintable(m_database->errorString()));
    // Should the price be chosen by order of entry and not by time, this 9.00 would win and the
    // report would show 9.00 x 1.2 = 10.80. The quantity of 0 adds no stock.
    QVERIFY2(m_database->exec("INSERT INTO purchase (time, item, quantity, cost, vendor) VALUES "
                              "('2023-12-01 09:00', 306, 0, 9, 'Importer')"),
             qPrintable(m_database->errorString()));
    CostRequest request;
    // Kept until both added rows are deleted again, so that a failed answer does not leave House
    // Blend with a different latest batch.
    const bool answered = sendAndWait(*storage(), request);
    QVERIFY2(m_database->exec("DELETE FROM roasting_log WHERE time = '2024-04-01 08:00'"),
             qPrintable(m_database->errorString()));
    QVERIFY2(m_database->exec("DELETE FROM purchase WHERE time = '2023-12-01 09:00'"),
             qPrintable(m_database->errorString()));
    QVERIFY(answered);
    // Looked at before the content, so that a failed query is reported with its own message and
    // not as a missing row.
    QVERIFY2(request.failure().isEmpty(), qPrintable(request.failure()));
    // 2.50 a pound of green at 1.2 lb of green to a pound roasted.
    QVERIFY2(request.reportContent().contains(
                 "<td>House Blend</td><td>3.00</td><td>3.00</td><td>3.00</td>"),
             qPrintable(request.reportContent()));
}

void ReportRequestsTest::costWithoutGreenCostsShowsNothing()
{
    // A purchase table the statement cannot find stands in for a database
    // that fails it.
    QVERIFY2(m_database->exec("ALTER TABLE purchase RENAME TO purchase_away"),
             qPrintable(m_database->errorString()));
    MessageCapture messages;
    CostRequest request;
    const bool answered = sendAndWait(*storage(), request);
    // The table gets its name back before anything is checked, as a failed check would otherwise
    // leave the shared database without it.
    QVERIFY2(m_database->exec("ALTER TABLE purchase_away RENAME TO purchase"),
             qPrintable(m_database->errorString()));
    // The failed query does not leave the request hanging: it is answered, with the head and an
    // empty body, and the failure goes to the messages.
    QVERIFY(answered);
    QVERIFY(!request.reportContent().contains("<td>"));
    QVERIFY(request.reportContent().contains("</tr></thead><tbody></tbody></table>"));
    QVERIFY(messages.messages().join('\n').contains("Green coffee cost query failed"));
}

void ReportRequestsTest::recentProduction()
{
    auto html = [](const QStringList& rows, const QString& total) {
        return "<html><div class=\"title\">Recent Production</div><div>&nbsp;</div><table>"
               "<thead><tr><th class=\"head\">Roasted Coffee</th><th class=\"head\">"
               "Production</th></tr></thead><tbody>"
            + rows.join(QString())
            + "</tbody><tfoot><tr><th class=\"foot\">Total:</th><td "
              "class=\"foot\">"
            + total + "</td></tr></tfoot></table></html>";
    };
    RecentProductionRequest request;
    QSignalSpy refreshed(&request, &RecentProductionRequest::refresh);
    // Changes made before the answer are taken in without a refresh, and the last one counts: a
    // scale of 7 days, in pounds.
    request.setScale(7);
    request.setUnit(WeightUnit::Kilograms);
    request.setUnit(WeightUnit::Pounds);
    QCOMPARE(refreshed.count(), 0); // not answered yet
    RecentProductionRequest yesterday;
    // setDays() tells whether it changed anything, so the same value a second time gives false.
    QVERIFY(yesterday.setDays(1));
    QVERIFY(!yesterday.setDays(1));
    yesterday.setScale(14);

    // Each first day begins at its midnight, on the server's date.
    const QDate today = ServerDate::runWithinOneDay(*m_database, [&](QDate) {
        // The rows of an earlier try are cleared first, or its batches would count twice. The
        // batch of 1000 lb lies a millisecond before the 28 days begin and the one of 28 lb
        // exactly at their start, so a slip at that edge shows at once. The 9 lb batch does the
        // same for the request of one day.
        return m_database->exec("DELETE FROM roasting_log WHERE machine = 7")
            && m_database->exec("INSERT INTO roasting_log (time, roasted_id, roasted_quantity, "
                                "transaction_type, machine) VALUES "
                                "(current_date - 3 + time '10:00', 401, 30, 'ROAST', 7), "
                                "(current_date - 20 + time '10:00', 401, 26, 'ROAST', 7), "
                                "(current_date - 28, 401, 28, 'ROAST', 7), "
                                "(current_date - 29 + time '23:59:59.999', 401, 1000, 'ROAST', 7), "
                                "(current_date - 1, 402, 2.5, 'ROAST', 7), "
                                "(current_date - 2 + time '10:00', 402, 0, 'ROAST', 7), "
                                "(current_date - 2 + time '23:59:59.999', 402, 9, 'ROAST', 7)")
            && sendAndWait(*storage(), request) && sendAndWait(*storage(), yesterday);
    });
    QVERIFY2(m_database->exec("DELETE FROM roasting_log WHERE machine = 7"),
             qPrintable(m_database->errorString()));
    QVERIFY2(today.isValid(), qPrintable(m_database->errorString()));
    QVERIFY(request.isAnswered());
    // 84 lb of House Blend in the last 28 days is 21 a week; 11.5 lb of
    // Espresso, and a batch of 0 lb that does not count.
    QCOMPARE(request.reportContent(),
             html({"<tr><td>Espresso &lt;Dark&gt;</td><td>2.875</td></tr>",
                   "<tr class=\"even\"><td>House Blend</td><td>21</td></tr>"},
                  "23.875"));
    // From here on a change is worked out from the answer already held, with nothing sent again:
    // 21 lb x 0.45359237 is 9.52544 kg.
    request.setUnit(WeightUnit::Kilograms);
    QCOMPARE(refreshed.count(), 1);
    QCOMPARE(request.reportContent(),
             html({"<tr><td>Espresso &lt;Dark&gt;</td><td>1.30408</td></tr>",
                   "<tr class=\"even\"><td>House Blend</td><td>9.52544</td></tr>"},
                  "10.8295"));
    // Already in kilograms, so this brings no refresh. The change to pounds and the new scale
    // bring one each, which makes three; twice the days turns 21 into 42.
    request.setUnit(WeightUnit::Kilograms);
    request.setUnit(WeightUnit::Pounds);
    request.setScale(14);
    QCOMPARE(refreshed.count(), 3);
    QVERIFY(request.reportContent().contains("<td>House Blend</td><td>42</td>"));

    // Since midnight at the start of yesterday: 2.5 lb in a day.
    QCOMPARE(yesterday.reportContent(),
             html({"<tr><td>Espresso &lt;Dark&gt;</td><td>35</td></tr>"}, "35"));
}

MARVOK_APPLICATION_TEST_MAIN(ReportRequestsTest)
#include "tst_reportrequests.moc"
