#include "reports/MarvokReport.h"

#include "reports/ReportRenderer.h"
#include "util/TextHelpers.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QTextDocument>
#include <QThread>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

namespace {

// Frees a document on a thread of its own: freeing a hundred thousand rows
// takes the better part of a second. The application waits for it before
// it goes.
void freeInBackground(QTextDocument* document)
{
    document->setParent(nullptr);
    QThread* thread = QThread::create([document] { delete document; });
    document->moveToThread(thread);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, thread,
                     [thread] { thread->wait(); });
    thread->start();
}

} // namespace

MarvokReport::MarvokReport(QWidget* parent)
    : QTextBrowser(parent)
    , m_document(nullptr)
    , m_title(tr("Marvok Report"))
    , m_renderer(new ReportRenderer(this))
{
    setOpenLinks(false);
    showEmptyDocument();
}

MarvokReport::~MarvokReport()
{
    if (m_renderer->isPieced()) {
        QTextDocument* document = m_document;
        setDocument(nullptr);
        freeInBackground(document);
    }
}

void MarvokReport::showEmptyDocument()
{
    m_document = new QTextDocument(this);
    // Nothing is ever undone in a report, and pieces taken in would
    // otherwise each leave a copy of themselves on the undo stack.
    m_document->setUndoRedoEnabled(false);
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

void MarvokReport::showReport(const QString& html)
{
    if (m_renderer->isPieced()) {
        QTextDocument* shown = m_document;
        showEmptyDocument();
        freeInBackground(shown);
    }
    m_renderer->show(html);
}

bool MarvokReport::isComplete() const
{
    return m_renderer->isComplete();
}

void MarvokReport::wheelEvent(QWheelEvent* event)
{
    // Zooming lays out the whole document again in one go, which for a
    // report that came in pieces would hold up the GUI thread for seconds.
    if (m_renderer->isPieced() && event->modifiers().testFlag(Qt::ControlModifier)) {
        event->accept();
        return;
    }
    QTextBrowser::wheelEvent(event);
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

void MarvokReport::printTo(QPrinter* printer)
{
    m_renderer->complete();
    std::unique_ptr<QTextDocument> copy(m_document->clone());
    copy->setUseDesignMetrics(true);
    copy->documentLayout()->setPaintDevice(printer);
    const QRectF page = printer->pageRect(QPrinter::DevicePixel);
    copy->setPageSize(page.size());
    copy->setDocumentMargin(0);
    // A report that came in pieces keeps the column widths of the screen it
    // was shown on, which can be wider than the paper: it is laid out on a
    // page as much larger and drawn shrunk onto the sheet, rather than lose
    // its last columns at the sheet's edge.
    const qreal scale = std::min<qreal>(1, page.width() / copy->idealWidth());
    const QSizeF sheet = page.size() / scale;
    if (scale < 1) {
        // Another layout of the whole copy: only where it is needed.
        copy->setPageSize(sheet);
    }

    QPainter painter(printer);
    painter.scale(scale, scale);
    const int pages = copy->pageCount();
    for (int i = 1; i <= pages; ++i) {
        // The painter's origin moves up a page after each sheet, so the
        // slice of page i lands at the top of sheet i.
        copy->drawContents(&painter,
                           QRectF(0, (i - 1) * sheet.height(), sheet.width(), sheet.height()));
        if (i < pages) {
            printer->newPage();
            painter.translate(0, -sheet.height());
        }
    }
    painter.end();
}
