#include "reports/MarvokReport.h"

#include "util/TextHelpers.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QTextDocument>

#include <memory>

MarvokReport::MarvokReport(QWidget* parent)
    : QTextBrowser(parent)
    , m_document(new QTextDocument(this))
    , m_title(tr("Marvok Report"))
{
    setOpenLinks(false);
    m_document->setDefaultStyleSheet(
        QString::fromUtf8(resource(QStringLiteral(":/reports/reportstyle.css"))));
    setDocument(m_document);
}

QString MarvokReport::title() const
{
    return m_title;
}

void MarvokReport::setTitle(const QString& t)
{
    m_title = t;
}

void MarvokReport::print()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("reportPrinter"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setCreator(QStringLiteral("Marvok"));
    printer.setDocName(m_title);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(tr("Print"));
    if (dialog.exec() == QDialog::Accepted) {
        printTo(&printer);
    }
    settings.endGroup();
}

void MarvokReport::printTo(QPrinter* printer) const
{
    std::unique_ptr<QTextDocument> copy(m_document->clone());
    copy->setUseDesignMetrics(true);
    copy->documentLayout()->setPaintDevice(printer);
    const QRectF page = printer->pageRect(QPrinter::DevicePixel);
    copy->setPageSize(page.size());
    copy->setDocumentMargin(0);

    QPainter painter(printer);
    const int pages = copy->pageCount();
    for (int i = 1; i <= pages; ++i) {
        // The painter's origin moves up a page after each sheet, so the
        // slice of page i lands at the top of sheet i.
        copy->drawContents(&painter,
                           QRectF(0, (i - 1) * page.height(), page.width(), page.height()));
        if (i < pages) {
            printer->newPage();
            painter.translate(0, -page.height());
        }
    }
    painter.end();
}
