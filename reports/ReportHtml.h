#ifndef REPORTHTML_H
#define REPORTHTML_H

#include <QString>
#include <QStringList>
#include <QVariant>

// Builds a report document by the conventions all reports share: the title
// line, the header cells, alternating rows, the footer of totals and the
// number format. Cells are handed in as HTML; text()/link() escape every
// value taken from the database, so nothing a user typed into a name can
// change the document's structure.
class ReportHtml
{
public:
    enum class Rows { Alternating, Plain };

    // An empty heading leaves out the title line.
    explicit ReportHtml(const QString& heading = QString(), Rows rows = Rows::Alternating);

    void openTable(const QStringList& columnNames);
    void addRow(const QStringList& cells);
    // Closes the table; with a label, a footer row of the label and the
    // given foot cells first.
    void closeTable(const QString& footLabel = QString(), const QStringList& footCells = {});
    // Appends HTML as it is, for the parts of a report that are not a table
    // of rows.
    void append(const QString& html);
    QString finish();

    // A text value as HTML: &, <, > and " as their entities.
    static QString text(const QString& value);
    // The text of a value read from the database; empty for NULL, which
    // the driver would otherwise write as "false" or "0".
    static QString databaseText(const QVariant& value);
    // A computed number in the general six-digit format (2.5e+06, 12.5, 0.1).
    static QString number(double value);
    static QString link(const QString& address, const QString& linkText);
    // A right-aligned label cell followed by its value cell.
    static QString labelled(const QString& label, const QString& valueHtml);

private:
    QString m_html;
    Rows m_rows;
    int m_rowCount = 0;
};

#endif
