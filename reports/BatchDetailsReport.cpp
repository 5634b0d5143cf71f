/*
 * Shows one saved batch and lets its stored profile be written to disk or handed to a roaster. The
 * constructor builds the controls, ties a runner to the request and sends it; showReply then
 * displays the answer and decides whether the two profile actions can be used. Both actions take
 * the profile's bytes from the request itself, so the window keeps no copy of its own.
 */
#include "reports/BatchDetailsReport.h"

#include "reports/BatchDetailsRequest.h"
#include "reports/MarvokReport.h"
#include "reports/ReportRequestRunner.h"
#include "roasting/Roaster.h"
#include "roasting/RoastingWindow.h"

#include <QApplication>
#include <QBuffer>
#include <QDebug>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>

BatchDetailsReport::BatchDetailsReport(const QUrl& link)
    : ReportWindow(QStringLiteral("BatchDetailsReport"), tr("Batch Details - Marvok"),
                   tr("Batch Details"))
    , m_request(new BatchDetailsRequest(link))
    , m_saveAction(new QAction(tr("&Save Profile"), this))
    , m_loadButton(new QPushButton(tr("Load as Roasting Plan")))
    , m_status(new QLabel)
{
    m_saveAction->setShortcut(QKeySequence::Save);
    // The new entry goes in front of the action given first, so saving stands above printing in
    // the menu.
    fileMenu()->insertAction(printAction(), m_saveAction);
    addControl(m_loadButton);
    m_status->setObjectName(QStringLiteral("profileStatus"));
    // The messages carry links, file names and error texts; as plain text, any markup characters
    // in them are shown rather than interpreted.
    m_status->setTextFormat(Qt::PlainText);
    // A long message wraps within the window instead of widening it.
    m_status->setWordWrap(true);
    m_status->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addControl(m_status);

    // Until a profile has arrived there is nothing to save or load: an
    // empty one would truncate a file or clear the roaster's reference.
    m_saveAction->setEnabled(false);
    m_loadButton->setEnabled(false);

    auto* runner = new ReportRequestRunner(
        m_request, &RequestInfo::requestFinished, [this] { showReply(); }, this);
    connect(m_loadButton, &QPushButton::clicked, this, &BatchDetailsReport::loadAsRoastingPlan);
    connect(m_saveAction, &QAction::triggered, this, &BatchDetailsReport::saveProfile);
    // Sent last, when the callback is in place and both profile actions are disabled.
    runner->send();
}

void BatchDetailsReport::showReply()
{
    showAnswer(m_request->reportContent(), m_request->failure());
    // A batch can be found and still have no stored profile, so the actions go by the bytes and
    // not by found().
    const bool hasProfile = !m_request->fileData().isEmpty();
    m_saveAction->setEnabled(hasProfile);
    m_loadButton->setEnabled(hasProfile);
    if (m_request->failure().isEmpty() && !m_request->found()) {
        // Empty values alone would pass for a batch with nothing recorded.
        m_status->setText(
            tr("No saved batch matches the link %1.").arg(m_request->link().toDisplayString()));
    }
}

void BatchDetailsReport::saveProfile()
{
    const QString fileName = QFileDialog::getSaveFileName(this, tr("Save Marvok XML file"));
    if (fileName.isEmpty()) {
        return;
    }
    // Written aside and renamed into place, so a failed write leaves any
    // earlier file as it was.
    QSaveFile file(fileName);
    // The chain stops at the first step that fails: write() returns -1 on an error, and only
    // commit() puts the new file in place of the old one.
    if (file.open(QIODevice::WriteOnly) && file.write(m_request->fileData()) >= 0
        && file.commit()) {
        m_status->setText(tr("Profile saved to %1").arg(fileName));
        return;
    }
    const QString error = file.errorString();
    qDebug() << "Saving the profile to" << fileName << "failed:" << error;
    m_status->setText(tr("The profile could not be saved to %1: %2").arg(fileName, error));
}

void BatchDetailsReport::loadAsRoastingPlan()
{
    // The first roasting window in the list takes the profile and the return ends the search, so a
    // second open roaster is left alone.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<RoastingWindow*>(widget)) {
            QBuffer buffer;
            buffer.open(QIODevice::ReadWrite);
            buffer.write(m_request->fileData());
            // Writing leaves the position at the end of the buffer; without going back to the
            // start, loadBatch would find nothing to read.
            buffer.seek(0);
            const RoastLogOutcome outcome =
                window->getMachine()->loadBatch(&buffer, m_request->fileName());
            m_status->setText(outcome.message(m_request->fileName()));
            return;
        }
    }
}
