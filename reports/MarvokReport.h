#ifndef MARVOKREPORT_H
#define MARVOKREPORT_H

#include <QString>
#include <QTextBrowser>

class QPrinter;
class QTextDocument;
class ReportRenderer;

// The view every report window shows its HTML in: read-only, styled by the
// report style sheet, and printable. It never follows a link itself; a
// click only emits anchorClicked and the window decides what it means.
// A long report comes in piece by piece from the event loop (see
// ReportRenderer), so showing one never holds up the GUI thread.
class MarvokReport : public QTextBrowser
{
    Q_OBJECT

public:
    explicit MarvokReport(QWidget* parent = nullptr);
    ~MarvokReport() override;

    QString title() const;

    // Shows a report document in place of the current one; a long one is
    // still coming in when this returns.
    void showReport(const QString& html);
    // Whether the whole of the last report has come in.
    bool isComplete() const;

    // Takes in the rest of the report, lays out a copy of it for the
    // printer's page and prints it page by page; the shown document keeps
    // its own layout.
    void printTo(QPrinter* printer);

public slots:
    void print();
    void setTitle(const QString& t);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    // A new, empty document with the report style sheet, in place of the
    // shown one (which is left to the caller).
    void showEmptyDocument();

    QTextDocument* m_document;
    QString m_title;
    ReportRenderer* m_renderer;
};

#endif
