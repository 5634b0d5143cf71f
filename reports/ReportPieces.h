#ifndef REPORTPIECES_H
#define REPORTPIECES_H

#include <QList>
#include <QString>
#include <QStringView>

// A report document cut between rows into pieces that a view can take in
// one after the other, so that no single step lays out more than a few
// dozen rows. Every table body longer than one piece is cut every
// rowsPerPiece rows; a piece ends its table where it was cut and the next
// piece opens a table of its own there, so each piece is a document in
// itself and the rows keep their own opening tags (and with them their
// alternation). The last piece of a table carries its footer.
//
// Tables that are cut keep their columns in line through fixed widths,
// written as width attributes into the header row and into the first row
// of every later piece. The widths come from the caller, which lays out
// probe(): the table's header, its widest rows by an estimate from the
// character widths given to the constructor, and its footer.
//
// Works on the markup the report builder writes: database text is escaped,
// so "<" only ever opens a tag, and tables are not nested.
class ReportPieces
{
public:
    // advances[c] is the width of character c in the report's font; a
    // character beyond the list counts as the widest of them. They only
    // pick the rows that probe() holds.
    ReportPieces(const QString& html, int rowsPerPiece, const QList<qreal>& advances);

    // Reads up to maxRows more rows; true once the whole document is read.
    bool scan(int maxRows);
    bool isScanned() const;

    // After the scan: the tables that are cut, in document order.
    int cutTableCount() const;
    QString probe(int cutTable) const;
    // In the HTML's pixels.
    void setColumnWidths(int cutTable, const QList<qreal>& widths);

    // After the scan: 1 when nothing is cut (the document is its one
    // piece); otherwise the number of pieces.
    int pieceCount() const;
    QString piece(int index) const;
    const QString& html() const;

private:
    struct Candidate
    {
        qreal width = -1;
        int row = -1;
    };
    struct Table
    {
        qsizetype start = 0; // "<table"
        qsizetype bodyStart = 0; // just after "<tbody>"
        qsizetype bodyEnd = 0; // "</tbody>"
        qsizetype end = 0; // just after "</table>"
        qsizetype headerRow = -1; // the "<tr" of its header, if any
        QList<qsizetype> rows; // the "<tr" of each body row
        QList<QList<Candidate>> widest;
        QList<qreal> widths;
    };
    // A row that takes the column widths of a cut table.
    struct WidthRow
    {
        qsizetype position;
        int table;
    };

    bool beginTable();
    void readRow(Table& table, qsizetype start, qsizetype end);
    qreal textWidth(QStringView html) const;
    void finishScan();
    qsizetype rowEnd(const Table& table, int row) const;
    QString withWidths(qsizetype from, qsizetype to) const;

    QString m_html;
    int m_rowsPerPiece;
    QList<qreal> m_advances;
    qreal m_otherAdvance = 0;
    QList<Table> m_tables;
    QList<int> m_cutTables;
    QList<qsizetype> m_cuts;
    QList<WidthRow> m_widthRows;
    qsizetype m_position = 0;
    bool m_inBody = false;
    bool m_scanned = false;
};

#endif
