#include "reports/ReportWindow.h"

#include "reports/MarvokReport.h"
#include "reports/ReportsMenu.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

ReportWindow::ReportWindow(const QString& settingsKey, const QString& windowTitle,
                           const QString& reportTitle)
    : MarvokWindow(settingsKey)
    , m_report(new MarvokReport)
    , m_fileMenu(menuBar()->addMenu(tr("&File")))
    , m_printAction(m_fileMenu->addAction(tr("&Print")))
    , m_controls(new QHBoxLayout)
    , m_failure(new QLabel)
    , m_printStatus(new QLabel)
{
    m_printAction->setShortcut(QKeySequence::Print);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(tr("&Quit"), QKeySequence::Quit, QCoreApplication::instance(),
                          &QCoreApplication::quit);

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    m_controls->addStretch();
    m_printStatus->setObjectName(QStringLiteral("printStatus"));
    m_printStatus->setTextFormat(Qt::PlainText);
    m_printStatus->hide();
    m_controls->addWidget(m_printStatus);
    layout->addLayout(m_controls);
    m_failure->setObjectName(QStringLiteral("reportFailure"));
    m_failure->setTextFormat(Qt::PlainText);
    m_failure->setWordWrap(true);
    m_failure->hide();
    layout->addWidget(m_failure);
    layout->addWidget(m_report, 1);
    setCentralWidget(central);

    m_report->setTitle(reportTitle);
    // At its bare size hint a report view is a few words wide, and its
    // tables wrap their headings in the middle of the words; a long report
    // keeps the width it came in at.
    resizeUnlessRestored(QSize(900, 600));
    connect(m_printAction, &QAction::triggered, m_report, &MarvokReport::print);
    // A long report takes a while to print, in the background.
    connect(m_report, &MarvokReport::printing, this, [this] {
        ++m_printsUnderWay;
        m_printStatus->setText(tr("Printing..."));
        m_printStatus->show();
    });
    connect(m_report, &MarvokReport::printed, this, [this](bool ok) {
        --m_printsUnderWay;
        if (!ok) {
            qDebug() << this->windowTitle() << "could not print its report";
            m_printStatus->setText(tr("The report could not be printed."));
        } else if (m_printsUnderWay == 0) {
            m_printStatus->hide();
        }
    });
    setWindowTitle(windowTitle);
}

MarvokReport* ReportWindow::report() const
{
    return m_report;
}

QMenu* ReportWindow::fileMenu() const
{
    return m_fileMenu;
}

QAction* ReportWindow::printAction() const
{
    return m_printAction;
}

void ReportWindow::addControl(QWidget* control)
{
    // Before the stretch, so the controls stand at the left.
    m_controls->insertWidget(m_controls->count() - 2, control);
}

void ReportWindow::showAnswer(const QString& html, const QString& failure)
{
    m_report->showReport(html);
    if (failure.isEmpty()) {
        m_failure->hide();
        return;
    }
    // An empty report would otherwise pass for there being nothing to
    // report.
    qDebug() << windowTitle() << "could not read its report:" << failure;
    m_failure->setText(tr("The report could not be read from the database: %1").arg(failure));
    m_failure->show();
}

void ReportWindow::addReportsMenu()
{
    menuBar()->addMenu(new ReportsMenu(this));
}
