/*
 * Scans the report once and keeps offsets into the one string, so that pieces and probes are
 * slices of it. scan() goes table by table and row by row, noting where rows start and which are
 * the likely widest, and can be spread over several calls. When no table is left, finishScan()
 * turns the row offsets into cuts and into the rows that carry widths. Only then do probe(),
 * setColumnWidths() and piece() have what they need, and the widths must be set before the pieces
 * are taken, since they are written in as each piece is built.
 */
#include "reports/ReportPieces.h"

#include <algorithm>

namespace {

// The rows kept per column as the widest by the estimate; the layout of
// the probe then finds the widest of them exactly.
constexpr int CandidatesPerColumn = 4;

const QString OpenTable = QStringLiteral("<html><table><tbody>");
const QString CloseTable = QStringLiteral("</tbody></table></html>");

// The character an entity stands for, or 0 when it is not one of those
// the report builder writes.
char16_t entity(QStringView name)
{
    if (name == u"amp") {
        return u'&';
    }
    if (name == u"lt") {
        return u'<';
    }
    if (name == u"gt") {
        return u'>';
    }
    if (name == u"quot") {
        return u'"';
    }
    if (name == u"nbsp") {
        return u' ';
    }
    // textWidth() then counts the widest advance, so an unknown entity is over- rather than
    // underestimated.
    return 0;
}

} // namespace

ReportPieces::ReportPieces(const QString& html, int rowsPerPiece, const QList<qreal>& advances)
    : m_html(html)
    , m_rowsPerPiece(std::max(1, rowsPerPiece))
    , m_advances(advances)
{
    // An empty list leaves this at 0: all texts then measure 0, and the first rows of a table fill
    // the candidate places.
    for (qreal advance : advances) {
        m_otherAdvance = std::max(m_otherAdvance, advance);
    }
}

bool ReportPieces::scan(int maxRows)
{
    const QStringView html(m_html);
    // Only rows count towards maxRows; moving into or out of a table is free, so a call ends at
    // its row limit or with the scan finished.
    for (int read = 0; !m_scanned && read < maxRows;) {
        if (!m_inBody) {
            if (!beginTable()) {
                finishScan();
            }
            continue;
        }
        Table& table = m_tables.last();
        const qsizetype row = html.indexOf(u"<tr", m_position);
        // A row found beyond the body belongs to the footer or to a later table. Jumping to the
        // table's end keeps footer rows out of the row list, so they are never cut.
        if (row < 0 || row >= table.bodyEnd) {
            m_inBody = false;
            m_position = table.end;
            continue;
        }
        qsizetype end = html.indexOf(u"</tr>", row);
        // The 5 is the length of "</tr>". A row not closed within the body ends with the body.
        end = end < 0 || end > table.bodyEnd ? table.bodyEnd : end + 5;
        readRow(table, row, end);
        m_position = end;
        ++read;
    }
    return m_scanned;
}

bool ReportPieces::isScanned() const
{
    return m_scanned;
}

bool ReportPieces::beginTable()
{
    const QStringView html(m_html);
    const qsizetype body = html.indexOf(u"<tbody>", m_position);
    if (body < 0) {
        return false;
    }
    Table table;
    // With no "<table" since the last position, the table is taken to start there, so it never
    // reaches back into the one before.
    table.start = std::max<qsizetype>(html.lastIndexOf(u"<table", body), m_position);
    table.bodyStart = body + 7;
    table.bodyEnd = html.indexOf(u"</tbody>", table.bodyStart);
    if (table.bodyEnd < 0) {
        table.bodyEnd = html.size();
    }
    table.end = html.indexOf(u"</table>", table.bodyEnd);
    table.end = table.end < 0 ? html.size() : table.end + 8;
    const qsizetype head = html.indexOf(u"<thead", table.start);
    if (head >= 0 && head < body) {
        const qsizetype row = html.indexOf(u"<tr", head);
        table.headerRow = row >= 0 && row < body ? row : -1;
    }
    m_tables.append(table);
    m_position = table.bodyStart;
    m_inBody = true;
    return true;
}

void ReportPieces::readRow(Table& table, qsizetype start, qsizetype end)
{
    const QStringView html(m_html);
    const int row = int(table.rows.size());
    table.rows.append(start);
    int column = 0;
    qsizetype position = start + 3;
    while (true) {
        const qsizetype open = html.indexOf(u"<t", position);
        if (open < 0 || open + 2 >= end) {
            return;
        }
        position = open + 2;
        // Other tags start with "<t" too; the next letter picks out the cells.
        if (html.at(position) != u'd' && html.at(position) != u'h') {
            continue;
        }
        const qsizetype content = html.indexOf(u'>', open) + 1;
        qsizetype close = html.indexOf(u"</t", content);
        if (close < 0 || close > end) {
            close = end;
        }
        if (table.widest.size() <= column) {
            table.widest.resize(column + 1, QList<Candidate>(CandidatesPerColumn));
        }
        // Kept in descending order of width.
        QList<Candidate>& widest = table.widest[column];
        // With 50, 40, 30 and an unfilled -1 in place, a width of 45 goes in before the 40 and the
        // -1 drops off. A tie goes behind its equals, so the earlier row stays ahead.
        const Candidate candidate{textWidth(html.sliced(content, close - content)), row};
        auto place = std::find_if(widest.begin(), widest.end(), [&candidate](const Candidate& c) {
            return c.width < candidate.width;
        });
        if (place != widest.end()) {
            widest.insert(place, candidate);
            widest.removeLast();
        }
        position = close;
        ++column;
    }
}

qreal ReportPieces::textWidth(QStringView html) const
{
    qreal width = 0;
    for (qsizetype i = 0; i < html.size(); ++i) {
        char16_t c = html.at(i).unicode();
        if (c == u'<') {
            const qsizetype close = html.indexOf(u'>', i);
            i = close < 0 ? html.size() : close;
            continue;
        }
        if (c == u'&') {
            const qsizetype semicolon = html.indexOf(u';', i);
            // "&quot;" has its semicolon 5 places on. One further than 6 away is taken as
            // unrelated, and the "&" counts as itself.
            if (semicolon > i && semicolon - i <= 6) {
                c = entity(html.sliced(i + 1, semicolon - i - 1));
                i = semicolon;
            }
        }
        width += c < m_advances.size() && c != 0 ? m_advances.at(c) : m_otherAdvance;
    }
    return width;
}

// With 8 rows to a piece, a table of 20 rows is cut before rows 8 and 16, counted from 0, and one
// of exactly 8 is left whole. Both lists come out in ascending position, which piece() and the
// search in withWidths() rely on.
void ReportPieces::finishScan()
{
    m_scanned = true;
    for (int index = 0; index < m_tables.size(); ++index) {
        const Table& table = m_tables.at(index);
        if (table.rows.size() <= m_rowsPerPiece) {
            continue;
        }
        const int cut = int(m_cutTables.size());
        m_cutTables.append(index);
        m_widthRows.append({table.headerRow >= 0 ? table.headerRow : table.rows.first(), cut});
        for (qsizetype row = m_rowsPerPiece; row < table.rows.size(); row += m_rowsPerPiece) {
            m_cuts.append(table.rows.at(row));
            m_widthRows.append({table.rows.at(row), cut});
        }
    }
}

int ReportPieces::cutTableCount() const
{
    return int(m_cutTables.size());
}

qsizetype ReportPieces::rowEnd(const Table& table, int row) const
{
    return row + 1 < table.rows.size() ? table.rows.at(row + 1) : table.bodyEnd;
}

QString ReportPieces::probe(int cutTable) const
{
    const Table& table = m_tables.at(m_cutTables.at(cutTable));
    QList<int> rows;
    for (const QList<Candidate>& column : table.widest) {
        for (const Candidate& candidate : column) {
            // A column that fewer than four rows reach still holds unfilled places.
            if (candidate.row >= 0) {
                rows.append(candidate.row);
            }
        }
    }
    // One row can be the widest in several columns. Sorting restores document order and brings the
    // duplicates together for unique().
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

    QString html = QStringLiteral("<html>");
    html += QStringView(m_html).sliced(table.start, table.bodyStart - table.start);
    for (int row : rows) {
        const qsizetype start = table.rows.at(row);
        html += QStringView(m_html).sliced(start, rowEnd(table, row) - start);
    }
    html += QStringView(m_html).sliced(table.bodyEnd, table.end - table.bodyEnd);
    return html + QStringLiteral("</html>");
}

void ReportPieces::setColumnWidths(int cutTable, const QList<qreal>& widths)
{
    m_tables[m_cutTables.at(cutTable)].widths = widths;
}

int ReportPieces::pieceCount() const
{
    return int(m_cuts.size()) + 1;
}

QString ReportPieces::piece(int index) const
{
    // With cuts at 100 and 200 the pieces cover 0 to 100, 100 to 200, and 200 to the end. A piece
    // can run past the end of one table, through the text between, up to the first cut in the
    // next.
    const qsizetype from = index == 0 ? 0 : m_cuts.at(index - 1);
    const qsizetype to = index < m_cuts.size() ? m_cuts.at(index) : m_html.size();
    QString text = index == 0 ? QString() : OpenTable;
    text += withWidths(from, to);
    if (index < m_cuts.size()) {
        text += CloseTable;
    }
    return text;
}

const QString& ReportPieces::html() const
{
    return m_html;
}

QString ReportPieces::withWidths(qsizetype from, qsizetype to) const
{
    const QStringView html(m_html);
    QString text;
    text.reserve(to - from + 200);
    qsizetype copied = from;
    // Skips the width rows of earlier pieces; a row right at the cut is included.
    auto first =
        std::lower_bound(m_widthRows.begin(), m_widthRows.end(), from,
                         [](const WidthRow& row, qsizetype at) { return row.position < at; });
    for (auto row = first; row != m_widthRows.end() && row->position < to; ++row) {
        const QList<qreal>& widths = m_tables.at(m_cutTables.at(row->table)).widths;
        qsizetype position = row->position + 3;
        for (qreal width : widths) {
            qsizetype open = html.indexOf(u"<t", position);
            while (open >= 0 && open + 2 < to && html.at(open + 2) != u'd'
                   && html.at(open + 2) != u'h') {
                open = html.indexOf(u"<t", open + 2);
            }
            const qsizetype tagEnd = open < 0 ? -1 : html.indexOf(u'>', open);
            // Stops before a tag outside this piece, which would be copied twice.
            if (tagEnd < 0 || tagEnd >= to) {
                break;
            }
            text += html.sliced(copied, tagEnd - copied);
            // Goes in just before the tag's ">", so a width of 12.5 turns "<td>" into "<td
            // width="12.50">".
            text += QStringLiteral(" width=\"%1\"").arg(width, 0, 'f', 2);
            copied = tagEnd;
            position = tagEnd;
        }
    }
    // The rest after the last attribute, or the whole range unchanged when no widths were written.
    text += html.sliced(copied, to - copied);
    return text;
}
