/*
 * Collects a report as one growing HTML string, with openTable(), addRow() and closeTable() called
 * in that order for a table and finish() adding the closing tag at the end. Headings, column
 * names, labels and cells go in as they are given, so a plain value has to pass through text() or
 * link() first.
 */
#include "reports/ReportHtml.h"

ReportHtml::ReportHtml(const QString& heading, Rows rows)
    : m_html(QStringLiteral("<html>"))
    , m_rows(rows)
{
    if (!heading.isEmpty()) {
        m_html += QStringLiteral("<div class=\"title\">%1</div><div>&nbsp;</div>").arg(heading);
    }
}

void ReportHtml::openTable(const QStringList& columnNames)
{
    m_html += QStringLiteral("<table><thead><tr>");
    for (const QString& name : columnNames) {
        m_html += QStringLiteral("<th class=\"head\">%1</th>").arg(name);
    }
    m_html += QStringLiteral("</tr></thead><tbody>");
    m_rowCount = 0;
}

void ReportHtml::addRow(const QStringList& cells)
{
    // The count is taken before this row is added, so the second, fourth and later even rows get
    // the class. openTable() resets it, and a new table starts unshaded.
    const bool even = m_rows == Rows::Alternating && m_rowCount % 2 == 1;
    m_html += even ? QStringLiteral("<tr class=\"even\">") : QStringLiteral("<tr>");
    for (const QString& cell : cells) {
        m_html += QStringLiteral("<td>%1</td>").arg(cell);
    }
    m_html += QStringLiteral("</tr>");
    ++m_rowCount;
}

void ReportHtml::closeTable(const QString& footLabel, const QStringList& footCells)
{
    m_html += QStringLiteral("</tbody>");
    if (!footLabel.isEmpty()) {
        m_html += QStringLiteral("<tfoot><tr><th class=\"foot\">%1</th>").arg(footLabel);
        for (const QString& cell : footCells) {
            m_html += QStringLiteral("<td class=\"foot\">%1</td>").arg(cell);
        }
        m_html += QStringLiteral("</tr></tfoot>");
    }
    m_html += QStringLiteral("</table>");
}

void ReportHtml::append(const QString& html)
{
    m_html += html;
}

QString ReportHtml::finish()
{
    // Returns a copy with the tag and leaves the collected string open.
    return m_html + QStringLiteral("</html>");
}

QString ReportHtml::text(const QString& value)
{
    return value.toHtmlEscaped();
}

QString ReportHtml::databaseText(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

QString ReportHtml::number(double value)
{
    return QStringLiteral("%1").arg(value);
}

QString ReportHtml::link(const QString& address, const QString& linkText)
{
    // Both values go into one arg() call, so a "%2" inside the address is kept as text and not
    // taken for the second placeholder.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(text(address), text(linkText));
}

QString ReportHtml::labelled(const QString& label, const QString& valueHtml)
{
    return QStringLiteral("<th class=\"alignRight\">%1</th><td>%2</td>").arg(label, valueHtml);
}
