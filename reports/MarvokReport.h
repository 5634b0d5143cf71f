#ifndef MARVOKREPORT_H
#define MARVOKREPORT_H

#include <QString>
#include <QTextBrowser>

class QPrinter;
class QTextDocument;

// The view every report window shows its HTML in: read-only, styled by the
// report style sheet, and printable. It never follows a link itself; a
// click only emits anchorClicked and the window decides what it means.
class MarvokReport : public QTextBrowser
{
    Q_OBJECT

public:
    explicit MarvokReport(QWidget* parent = nullptr);

    QString title() const;

    // Lays out a copy of the shown document for the printer's page and
    // prints it page by page; the shown document keeps its own layout.
    void printTo(QPrinter* printer) const;

public slots:
    void print();
    void setTitle(const QString& t);

private:
    QTextDocument* m_document;
    QString m_title;
};

#endif
