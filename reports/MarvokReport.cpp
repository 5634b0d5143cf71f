#include "reports/MarvokReport.h"

#include "reports/ReportPostBox.h"
#include "reports/ReportPrintJob.h"
#include "reports/ReportRenderer.h"
#include "reports/ReportStyle.h"
#include "util/TextHelpers.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QTextDocument>
#include <QWheelEvent>

MarvokReport::MarvokReport(QWidget* parent)
    : QTextBrowser(parent)
    , m_title(tr("Marvok Report"))
    , m_renderer(new ReportRenderer(
          this, QString::fromUtf8(resource(QStringLiteral(":/reports/reportstyle.css")))))
    , m_prints(ReportPostBox::create(this))
{
    setOpenLinks(false);
}

MarvokReport::~MarvokReport()
{
    // A print under way goes on; only its answer has nowhere to go.
    m_prints->close();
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
    m_renderer->show(html);
}

bool MarvokReport::isComplete() const
{
    return m_renderer->isComplete();
}

void MarvokReport::wheelEvent(QWheelEvent* event)
{
    // Zooming would lay out the shown pieces in another font than the
    // others were measured in.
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
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setCreator(QStringLiteral("Marvok"));
    printer->setDocName(m_title);
    bool accepted = false;
    {
        // Gone before the printer goes to the thread that prints.
        QPrintDialog dialog(printer.get(), this);
        dialog.setWindowTitle(tr("Print"));
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (accepted) {
        printTo(std::move(printer));
    }
    settings.endGroup();
}

void MarvokReport::printTo(std::unique_ptr<QPrinter> printer)
{
    // A document set without showReport() is printed as it stands.
    const QString html = m_renderer->html().isNull() ? document()->toHtml() : m_renderer->html();
    emit printing();
    ReportPrintJob::start(html, ReportStyle::of(*document(), 0), std::move(printer), m_prints,
                          [this](bool ok) { emit printed(ok); });
}
