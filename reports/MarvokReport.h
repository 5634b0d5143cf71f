#ifndef MARVOKREPORT_H
#define MARVOKREPORT_H

#include <QString>
#include <QTextBrowser>

#include <memory>

class QPrinter;
class ReportPostBox;
class ReportRenderer;

// The view every report window shows its HTML in: read-only, styled by the
// report style sheet, and printable. It never follows a link itself; a
// click only emits anchorClicked and the window decides what it means.
//
// A long report is laid out on the report threads and shown through a
// window of its pieces (see ReportRenderer): its document holds the part
// around what the view shows. Printing happens on those threads too, so
// neither holds up the GUI thread, nor a roast's tick.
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

    // Prints the report last shown on the printer, which it takes over:
    // a copy laid out for the printer's page, page by page, on a report
    // thread. printed() follows.
    void printTo(std::unique_ptr<QPrinter> printer);

public slots:
    void print();
    void setTitle(const QString& t);

signals:
    // As printTo() hands a print to its thread, and after it: whether the
    // printer took every page.
    void printing();
    void printed(bool ok);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    QString m_title;
    ReportRenderer* m_renderer;
    std::shared_ptr<ReportPostBox> m_prints;
};

#endif
