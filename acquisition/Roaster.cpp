/*
 * Runs one configured roasting machine: it keeps the clocks, the start and end actions, the
 * configured note buttons and the recording state. A periodic timer reads the operation clock and
 * announces each reading, adding the time since the batch start while recording. The two actions
 * switch the recording state, and the buttons count their presses within a batch and fill that
 * count into their note texts. Windows register as users, and when the last one leaves, the
 * roaster deletes itself, so it must live on the heap.
 */
#include "acquisition/Roaster.h"

#include "acquisition/Channel.h"
#include "acquisition/Clock.h"
#include "acquisition/Device.h"
#include "acquisition/RoasterSettings.h"
#include "acquisition/TimeAdjuster.h"
#include "roasting/ActionControlModel.h"
#include "roasting/TemperatureIndicatorModel.h"
#include "roasting/ValueIndicatorModel.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QIODevice>
#include <QMap>
#include <QTimer>

#include <algorithm>

Roaster::Roaster(const QString& key)
    : m_configurationKey(key)
    , m_elapsedTimer(new QElapsedTimer)
    , m_startBatchAction(own(new QAction(tr("Start Batch"))))
    , m_endBatchAction(own(new QAction(tr("End Batch"))))
    , m_indicators(new QList<ComponentModel*>)
    , m_controls(new QList<ComponentModel*>)
    , m_graphs(new QList<ComponentModel*>)
    , m_ranges(new QList<RangeTimer*>)
    , m_referenceBatch(nullptr)
    , m_translator(nullptr)
{
    // The three clocks are handed this one timer, so it is started before they are built and
    // deleted after them.
    m_elapsedTimer->start();
    m_operationClock = new Clock(m_elapsedTimer);
    m_batchClock = new Clock(m_elapsedTimer);
    m_coolingClock = new Clock(m_elapsedTimer);

    m_endBatchAction->setEnabled(false);
    connect(m_startBatchAction, &QAction::triggered, this, &Roaster::batchStarted);
    connect(m_endBatchAction, &QAction::triggered, this, &Roaster::batchEnded);

    m_controls->append(own(new ActionControlModel(m_startBatchAction)));
    m_controls->append(own(new ActionControlModel(m_endBatchAction)));

    const RoasterGroupSettings roasterSettings = RoasterSettings::roaster(m_configurationKey);
    m_databaseId = roasterSettings.databaseId;

    m_measurementTimer = own(new QTimer);
    m_measurementTimer->setInterval(roasterSettings.measurementInterval);
    connect(m_measurementTimer, &QTimer::timeout, this, &Roaster::measurementTick);
    m_measurementTimer->start();

    buildControls();

    // Without an application object there is no quit signal to follow, and the destructor alone
    // stops the devices.
    if (QCoreApplication::instance()) {
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &Roaster::stopDevices);
    }
}

Roaster::~Roaster()
{
    // The devices' workers read the operation clock from their own threads
    // until they have stopped, so they go first and synchronously.
    m_measurementTimer->stop();
    stopDevices();
    // Deletes in reverse order of own(), so each control model goes before the action it was built
    // on.
    while (!m_owned.isEmpty()) {
        delete m_owned.takeLast();
    }
    delete m_indicators;
    delete m_controls;
    delete m_graphs;
    delete m_ranges;
    delete m_operationClock;
    delete m_batchClock;
    delete m_coolingClock;
    delete m_elapsedTimer;
}

// Hands the object's lifetime to the destructor. Nothing else may delete it, or the destructor
// would delete it a second time.
template<typename T>
T* Roaster::own(T* object)
{
    m_owned.append(object);
    return object;
}

void Roaster::buildControls()
{
    for (const QString& controlKey : RoasterSettings::controlKeys(m_configurationKey)) {
        const ControlSettings control =
            RoasterSettings::control(RoasterSettings::controlGroup(m_configurationKey, controlKey));
        // Controls of other types stay in the settings but get no action here.
        if (!control.isButton()) {
            continue;
        }
        auto* action = own(new QAction(control.text));
        // The press count lives in the action's data, so each button counts for itself.
        action->setData(0);
        m_controls->append(own(new ActionControlModel(action)));
        const QString noteTemplate = control.note;
        connect(action, &QAction::triggered, this, [this, action, noteTemplate] {
            pressButton(action, noteTemplate);
        });
        // Starting a batch sets the count back to 0, so the next press is number 1. The action is
        // the context object, which ends the connection when the action is destroyed.
        connect(m_startBatchAction, &QAction::triggered, action, [action] { action->setData(0); });
    }
}

// Takes each device off the list before deleting it, so a second call, from the destructor after
// the quit signal, finds the list empty and does nothing.
void Roaster::stopDevices()
{
    while (!m_devices.isEmpty()) {
        delete m_devices.takeLast();
    }
}

void Roaster::measurementTick()
{
    // One reading serves both signals, so the batch time is exactly the tick minus the recording
    // start: a tick at 95000 with a start at 30000 gives 65000.
    m_lastTick = m_operationClock->current();
    emit tick(m_lastTick);
    if (m_recording) {
        emit newRecordingTime(m_lastTick - m_recordingStart);
    }
}

void Roaster::pressButton(QAction* action, const QString& noteTemplate)
{
    // The count is raised before the text is made, so the first press fills in 1 and not 0.
    const int count = action->data().toInt() + 1;
    action->setData(count);
    const Note note{m_recording ? m_batchClock->current() : 0, noteText(noteTemplate, count)};
    if (!m_recording) {
        m_idleNotes.append(note);
    }
    Q_UNUSED(note);
}

QString Roaster::noteText(const QString& text, int count) const
{
    QString result = text;
    const QString number = QString::number(count);
    // The digits put in cannot form a new marker, so searching from the front again still comes to
    // an end.
    for (qsizetype at = result.indexOf(QLatin1String("%N")); at >= 0; at = result.indexOf(QLatin1String("%N"))) {
        result.replace(at, 2, number);
    }
    // Letters repeat after 26 batches: batch 1 gives A (65 + 0), batch 26 gives Z (65 + 25) and
    // batch 27 gives A again.
    const QChar letter(65 + ((m_batchCount - 1) % 26));
    for (qsizetype at = result.indexOf(QLatin1String("%B")); at >= 0; at = result.indexOf(QLatin1String("%B"))) {
        result.replace(at, 2, letter);
    }
    return result;
}

void Roaster::startBatch()
{
    // Going through the action runs everything connected to it, including the reset of the button
    // counts, which a direct call of batchStarted() would miss.
    m_startBatchAction->trigger();
}

void Roaster::endBatch()
{
    m_endBatchAction->trigger();
}

void Roaster::batchStarted()
{
    m_idleNotes.clear();
    // Taken before any signal goes out, because later ticks are measured from it.
    m_recordingStart = m_operationClock->current();
    emit batchTimeReset(m_recordingStart);
    m_startBatchAction->setEnabled(false);
    m_endBatchAction->setEnabled(true);
    m_recording = true;
    m_liveHoldsRecording = true;
    emit newRecordingTime(0);
    ++m_batchCount;
    // Sent last, so receivers that ask the roaster back find the recording flag, the actions and
    // the batch count already updated.
    emit recordingChanged(true);
}

void Roaster::batchEnded()
{
    m_startBatchAction->setEnabled(true);
    m_endBatchAction->setEnabled(false);
    m_recording = false;
    emit recordingChanged(false);
}

void Roaster::loadBatch(QIODevice* d, QString title)
{
    Q_UNUSED(d);
    // An unchanged title is not announced again, but the request to raise the window goes out on
    // each call.
    if (title != m_windowTitle) {
        m_windowTitle = title;
        emit windowTitleChanged(title);
    }
    emit raiseRequest();
}

void Roaster::clearAll()
{
    m_windowTitle.clear();
    emit windowTitleChanged(m_windowTitle);
}

void Roaster::setLiveTranslation(qlonglong t)
{
    if (t != m_liveTranslation) {
        m_liveTranslation = t;
        emit liveTranslationChanged(t);
    }
}

void Roaster::translateImmediately()
{
}

void Roaster::resetTranslation()
{
}

void Roaster::setTableResolution(qlonglong skip)
{
    Q_UNUSED(skip);
}

QString Roaster::configurationKey() const { return m_configurationKey; }
Clock* Roaster::operationClock() const { return m_operationClock; }
Clock* Roaster::batchClock() const { return m_batchClock; }
Clock* Roaster::coolingClock() const { return m_coolingClock; }
// The lists belong to the roaster and are deleted with it; callers must neither delete them nor
// keep the pointers longer than they are registered as users.
QList<ComponentModel*>* Roaster::indicators() const { return m_indicators; }
QList<ComponentModel*>* Roaster::controls() const { return m_controls; }
QList<ComponentModel*>* Roaster::graphs() const { return m_graphs; }
QList<RangeTimer*>* Roaster::ranges() const { return m_ranges; }
MultiBatchModel* Roaster::batchesModel() const { return m_batchesModel; }
Batch* Roaster::getLiveBatch() const { return m_liveBatch; }
Batch* Roaster::getReferenceBatch() const { return m_referenceBatch; }
int Roaster::databaseId() const { return m_databaseId; }
QString Roaster::windowTitle() const { return m_windowTitle; }
qlonglong Roaster::liveTranslation() const { return m_liveTranslation; }
MarvokWindow* Roaster::getBatchWindow() const { return m_batchWindow; }
QList<Device*> Roaster::devices() const { return m_devices; }
bool Roaster::isRecording() const { return m_recording; }
QAction* Roaster::startBatchAction() const { return m_startBatchAction; }
QAction* Roaster::endBatchAction() const { return m_endBatchAction; }

void Roaster::setBatchWindow(MarvokWindow* window)
{
    m_batchWindow = window;
}

void Roaster::exportXml(QIODevice* d)
{
    Q_UNUSED(d);
}

void Roaster::addUser(QObject* user)
{
    // A second registration would connect the same user twice, so it is ignored, as is null.
    if (!user || m_users.contains(user)) {
        return;
    }
    m_users.insert(user);
    connect(user, &QObject::destroyed, this, &Roaster::userGone);
}

void Roaster::removeUser(QObject* user)
{
    if (!m_users.contains(user)) {
        return;
    }
    // Without this, a user that is removed and later added again would be connected twice.
    disconnect(user, &QObject::destroyed, this, &Roaster::userGone);
    // This may delete the roaster, so neither this method nor its caller may touch the object
    // afterwards.
    userGone(user);
}

// Only the removal of a registered user can trigger the deletion; a roaster that has had no user
// yet is not deleted here.
void Roaster::userGone(QObject* user)
{
    // The users are windows; a window's widgets, which hold on to this
    // roaster's models, are gone by the time it announces its destruction.
    if (m_users.remove(user) && m_users.isEmpty()) {
        delete this;
    }
}
