/*
 * Builds one roaster from its stored configuration and runs its batches from start to hand-over. A
 * measurement timer drives the data: each tick goes to the transformers, which feed indicators
 * and, through time adjusters, the columns of the live batch that graphs and ranges follow. Start
 * and end are triggers of two actions, and the slots connected to them run in connection order, so
 * the order of the constructor's statements is part of the behaviour. An ended batch goes to the
 * registered batch window or waits until one registers. The object counts its users and deletes
 * itself when the last one leaves.
 */
#include "roasting/Roaster.h"

#include "acquisition/BatchTranslator.h"
#include "acquisition/Channel.h"
#include "acquisition/Clock.h"
#include "acquisition/DI145Interface.h"
#include "acquisition/Device.h"
#include "acquisition/Phidget22.h"
#include "acquisition/RangeTimer.h"
#include "acquisition/RoasterSettings.h"
#include "acquisition/TimeAdjuster.h"
#include "acquisition/Transformer.h"
#include "batch/Batch.h"
#include "batch/MultiBatchModel.h"
#include "batch/NoteColumn.h"
#include "batch/ValueColumn.h"
#include "roasting/ActionControlModel.h"
#include "roasting/GraphModel.h"
#include "roasting/NewBatchWindow.h"
#include "roasting/TemperatureIndicatorModel.h"
#include "roasting/TimerIndicatorModel.h"
#include "roasting/ValueIndicatorModel.h"
#include "widgets/MenuText.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QIODevice>
#include <QMap>
#include <QTimer>

#include <algorithm>
#include <utility>

Roaster::Roaster(const QString& key)
    : m_configurationKey(key)
    , m_elapsedTimer(new QElapsedTimer)
    , m_startBatchAction(own(new QAction(tr("Start Batch"))))
    , m_endBatchAction(own(new QAction(tr("End Batch"))))
    , m_indicators(new QList<ComponentModel*>)
    , m_controls(new QList<ComponentModel*>)
    , m_graphs(new QList<ComponentModel*>)
    , m_ranges(new QList<RangeTimer*>)
    , m_referenceBatch(own(new Batch))
    , m_translator(own(new BatchTranslator))
{
    // The three clocks share this one elapsed timer, so it must exist before them and be deleted
    // after them.
    m_elapsedTimer->start();
    m_operationClock = new Clock(m_elapsedTimer);
    m_batchClock = new Clock(m_elapsedTimer);
    m_coolingClock = new Clock(m_elapsedTimer);

    m_timerIndicator = own(new TimerIndicatorModel(this));
    m_indicators->append(m_timerIndicator);

    // The timer indicator runs first in both sequences, so the batch clock is
    // reset before anything reads it.
    m_endBatchAction->setEnabled(false);
    // Qt calls directly connected slots in the order of their connections. A connect placed above
    // this one would run before the timer indicator and could read the batch clock of the previous
    // batch.
    connect(m_startBatchAction, &QAction::triggered, m_timerIndicator,
            &TimerIndicatorModel::startBatch);
    connect(m_startBatchAction, &QAction::triggered, this, &Roaster::batchStarted);
    connect(m_endBatchAction, &QAction::triggered, m_timerIndicator,
            &TimerIndicatorModel::stopBatch);
    connect(m_endBatchAction, &QAction::triggered, this, &Roaster::batchEnded);

    // Start and end take the first two places in the control list; buildControls appends the
    // configured buttons behind them.
    m_controls->append(own(new ActionControlModel(m_startBatchAction)));
    m_controls->append(own(new ActionControlModel(m_endBatchAction)));

    m_liveBatch = own(new Batch);
    connect(m_liveBatch, &Batch::cleared, m_timerIndicator, &TimerIndicatorModel::resetBatch);
    // Every clearing of the live batch, from whichever method, also drops the notes kept for the
    // next batch. A caller that still needs them must copy them before it clears.
    connect(m_liveBatch, &Batch::cleared, this, [this] {
        m_liveHoldsRecording = false;
        m_idleNotes.clear();
    });

    // Read at once: a store read afresh for every entry made a roaster with
    // long lists take minutes to build.
    const RoasterConfiguration configuration = RoasterSettings::configuration(m_configurationKey);
    m_databaseId = configuration.roaster.databaseId;
    buildGraphs(configuration.graphs);

    // A child by name, so that a benchmark can stop it and tick on its own.
    m_measurementTimer = own(new QTimer(this));
    m_measurementTimer->setObjectName(QStringLiteral("measurementTimer"));
    m_measurementTimer->setInterval(configuration.roaster.measurementInterval);
    // A coarse timer may move each tick by up to 5% of its interval to share
    // wake-ups with other timers; the readings belong on the interval's grid.
    m_measurementTimer->setTimerType(Qt::PreciseTimer);
    connect(m_measurementTimer, &QTimer::timeout, this, &Roaster::measurementTick);

    buildDevices(configuration.devices);
    // A timeout needs a running event loop, so starting here does not let a tick into the
    // half-built roaster, as long as nothing below spins an event loop of its own.
    m_measurementTimer->start();

    m_noteColumn = own(new NoteColumn(tr("Note")));
    // Added after buildDevices, so the logged channels come before the note column. With one
    // logged channel and no logged rate, column 0 is the channel and column 1 the notes.
    m_liveBatch->addColumn(m_noteColumn);
    // Connected after batchEnded and after the adjusters' stop slots from buildDevices, so the End
    // note is written once recording is off and the value columns have had their last input.
    connect(m_endBatchAction, &QAction::triggered, this, &Roaster::appendEndNote);
    // Last of the end sequence, so that the batch window gets the batch with
    // its final values and its End note, as "Save" writes it.
    connect(m_endBatchAction, &QAction::triggered, this, &Roaster::handOverBatch);

    buildControls(configuration.controls);

    m_batchesModel = own(new MultiBatchModel);
    m_batchesModel->addBatch(m_liveBatch);
    m_batchesModel->addBatch(m_referenceBatch);

    // Has to follow buildDevices, because the fallback for the translation column is the name of
    // the live batch's first column.
    configureTranslator(configuration);

    for (ComponentModel* graph : std::as_const(*m_graphs)) {
        // The cast relies on buildGraphs putting nothing but GraphModel objects into this list.
        static_cast<GraphModel*>(graph)->setModel(m_batchesModel);
    }

    buildRanges(configuration.ranges);

    // Leaving the application must still stop the hardware, also when a
    // window that keeps this roaster alive is never destroyed.
    if (QCoreApplication::instance()) {
        // The destructor calls stopDevices too; the second call finds empty lists and does
        // nothing.
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                &Roaster::stopDevices);
    }
}

Roaster::~Roaster()
{
    // The devices' workers read the operation clock from their own threads
    // until they have stopped, so they go first and synchronously.
    m_measurementTimer->stop();
    stopDevices();
    // Deletes in reverse order of creation, so the range timers and the batches model go before
    // the batches they were given.
    while (!m_owned.isEmpty()) {
        delete m_owned.takeLast();
    }
    // The lists hold plain pointers, and their elements were deleted through m_owned above; only
    // the containers are left to free.
    delete m_indicators;
    delete m_controls;
    delete m_graphs;
    delete m_ranges;
    // Owned objects such as the range timers were given these clocks, so the clocks outlive them,
    // and the elapsed timer outlives the clocks.
    delete m_operationClock;
    delete m_batchClock;
    delete m_coolingClock;
    delete m_elapsedTimer;
}

// Hands the object to the destructor, which deletes it, and returns it with its own type so that
// calls can be nested. Pass each object once, since a second entry would be deleted twice. Devices
// stay out of this list because they must be stopped before anything else goes.
template<typename T>
T* Roaster::own(T* object)
{
    m_owned.append(object);
    return object;
}

void Roaster::buildGraphs(const GraphSettings& settings)
{
    struct GraphSpec
    {
        SeriesType type;
        QList<GraphScale> scales;
    };
    // The order here is the order of graphs(). Scales are added as listed, so unit index 0 below
    // means the F scale for the first two graphs and the single scale for the control graph.
    const QList<GraphSpec> specs = {
        {Series_Temperature, {settings.temperatureF, settings.temperatureC}},
        {Series_RelativeTemperature, {settings.rateF, settings.rateC}},
        {Series_Control, {settings.unitless}},
    };
    for (const GraphSpec& spec : specs) {
        auto* graph = own(new GraphModel);
        graph->setDuration(settings.durationSeconds);
        graph->setDurationTickInterval(settings.durationTickSeconds);
        for (const GraphScale& scale : spec.scales) {
            graph->addUnitGroup(scale.minimum, scale.maximum, scale.tickInterval);
        }
        graph->setUnitIndex(0);
        graph->setPenWidth(settings.penWidth);
        graph->setLiveTranslation(0);
        if (spec.type == Series_Temperature) {
            graph->setNoteRadius(settings.noteRadius);
        } else {
            // Notes are drawn on the temperature graph alone, although all three graphs get the
            // same batches model.
            graph->setShowNotes(false);
        }
        graph->setSeriesType(spec.type);
        // Through the setters rather than straight to the model's signals, so
        // that a graph widget made mid-batch starts at the current state.
        connect(this, &Roaster::recordingChanged, graph, &GraphModel::setRecording);
        connect(this, &Roaster::newRecordingTime, graph, &GraphModel::setRecordingTime);
        connect(this, &Roaster::liveTranslationChanged, graph, &GraphModel::setLiveTranslation);
        m_graphs->append(graph);
    }
}

// Creates the hardware objects and one processing chain per channel. A device of neither kind is
// skipped without a message.
void Roaster::buildDevices(const QList<DeviceConfiguration>& devices)
{
    for (const DeviceConfiguration& device : devices) {
        if (device.device.isDI145()) {
            auto* interface = new DI145Interface(m_operationClock, device);
            addDevice(interface, device.device.name);
            // Counts enabled inputs only, so the interface has to number its channels the same
            // way. With inputs 1 and 3 enabled and 2 disabled, input 1 gets channel 0 and input 3
            // gets channel 1.
            int next = 0;
            for (const DI145InputConfiguration& input : device.inputs) {
                if (input.input.enabled) {
                    buildChannel(input.channel, input.input.name, interface->getChannel(next++),
                                 input.input.isUnitless() ? ChannelKind::Unitless
                                                          : ChannelKind::Value);
                }
            }
        } else if (device.device.isPhidget22Temperature()) {
            auto* sensor = new Phidget22(m_operationClock, device.group, device.device);
            addDevice(sensor, device.device.name);
            buildChannel(device.channel, device.device.name, sensor->getChannel(0),
                         ChannelKind::Temperature);
        }
    }
}

// Registers a device for stopDevices, which deletes it. List and name map are filled together, so
// silentDevices finds a name for each device it lists.
void Roaster::addDevice(Device* device, const QString& name)
{
    m_devices.append(device);
    m_deviceNames.insert(device, name);
    connect(device, &Device::answeringChanged, this, &Roaster::devicesAnsweringChanged);
}

// Wires one channel: source to transformer, then on to an optional indicator and to optional value
// and rate columns. The transformer produces its output on the roaster's tick rather than whenever
// the source delivers, which puts all channels on the same time grid. With a null source the chain
// is still built but receives no input.
void Roaster::buildChannel(const ChannelSettings& settings, const QString& name, Channel* source,
                           ChannelKind kind)
{
    auto* transformer = own(new Transformer(settings));
    connect(this, &Roaster::tick, transformer, &Transformer::produceNewData);
    if (source) {
        connect(source, &Channel::newData, transformer, &Transformer::input);
    }

    const bool temperatureDevice = kind == ChannelKind::Temperature;

    if (settings.showIndicator) {
        if (temperatureDevice) {
            auto* indicator = own(new TemperatureIndicatorModel);
            indicator->setTitle(name);
            connect(transformer, &Transformer::newData, indicator,
                    &TemperatureIndicatorModel::newTemperatureMeasurement);
            connect(transformer, &Transformer::newRate, indicator,
                    &TemperatureIndicatorModel::newRateMeasurement);
            m_indicators->append(indicator);
        } else {
            auto* indicator = own(new ValueIndicatorModel);
            indicator->setTitle(name);
            connect(transformer, &Transformer::newData, indicator,
                    &ValueIndicatorModel::newMeasurement);
            connect(transformer, &Transformer::newRate, indicator,
                    &ValueIndicatorModel::newRateMeasurement);
            m_indicators->append(indicator);
        }
    }

    // A channel that went quiet starts no batch with a value from before.
    auto* valueAdjuster = own(new TimeAdjuster);
    connect(transformer, &Transformer::newData, valueAdjuster, &TimeAdjuster::input);
    connect(transformer, &Transformer::valueLost, valueAdjuster, &TimeAdjuster::forget);
    // batchTimeReset carries the operation-clock time of the batch start, the same time base as
    // the ticks that the transformers receive.
    connect(this, &Roaster::batchTimeReset, valueAdjuster, &TimeAdjuster::start);
    connect(m_endBatchAction, &QAction::triggered, valueAdjuster, &TimeAdjuster::stop);

    if (settings.logChannel) {
        auto* column = own(new ValueColumn(name));
        column->setColor(settings.color);
        // Only unitless channels go to the control graph. A plain value channel is drawn with the
        // temperatures, even though its indicator is the value one.
        column->setType(kind == ChannelKind::Unitless ? Series_Control : Series_Temperature);
        connect(valueAdjuster, &TimeAdjuster::newData, column, &ValueColumn::input);
        m_liveBatch->addColumn(column);
    }

    if (settings.logRate) {
        auto* rateColumn = own(new ValueColumn(settings.rateName));
        rateColumn->setColor(settings.rateColor);
        rateColumn->setType(Series_RelativeTemperature);
        // Rates arrive as a signal of their own, so they need a second adjuster that is started,
        // stopped and made to forget in step with the first.
        auto* rateAdjuster = own(new TimeAdjuster);
        connect(transformer, &Transformer::newRate, rateAdjuster, &TimeAdjuster::input);
        connect(transformer, &Transformer::valueLost, rateAdjuster, &TimeAdjuster::forget);
        connect(rateAdjuster, &TimeAdjuster::newData, rateColumn, &ValueColumn::input);
        connect(this, &Roaster::batchTimeReset, rateAdjuster, &TimeAdjuster::start);
        connect(m_endBatchAction, &QAction::triggered, rateAdjuster, &TimeAdjuster::stop);
        m_liveBatch->addColumn(rateColumn);
    }
}

void Roaster::buildControls(const QList<ControlSettings>& controls)
{
    for (const ControlSettings& control : controls) {
        if (!control.isButton()) {
            continue;
        }
        auto* action = own(new QAction(menuText(control.text)));
        action->setData(0);
        m_controls->append(own(new ActionControlModel(action)));
        // A copy for the lambda to capture: the settings entry is gone once the constructor
        // returns, while the button lives on.
        const QString noteTemplate = control.note;
        connect(action, &QAction::triggered, this,
                [this, action, noteTemplate] { pressButton(action, noteTemplate); });
        // The action's data is the button's press count. Three presses count 1, 2, 3, and the
        // first press after the next start counts 1 again.
        connect(m_startBatchAction, &QAction::triggered, action, [action] { action->setData(0); });
    }
}

void Roaster::configureTranslator(const RoasterConfiguration& configuration)
{
    TranslationSettings settings = configuration.translation;
    // Without a stored choice the first column of the live batch is followed, which is the first
    // logged one if any channel is logged.
    if (!configuration.translationColumnStored) {
        settings.column = m_liveBatch->columnName(0);
    }
    m_translator->setColumn(settings.column);
    m_translator->setAutoTranslation(settings.autoEnabled);
    m_translator->setSkip(int(settings.skipMs));
    m_translator->setThreshold(settings.threshold);
    m_translator->setBatches(m_liveBatch, m_referenceBatch);
    connect(m_translator, &BatchTranslator::translationChanged, m_timerIndicator,
            &TimerIndicatorModel::setTranslation);
    // Turns the translator's sign round for the graphs and drops positive values: -30000 becomes
    // 30000, while 5000 becomes 0. Widening before the negation keeps the smallest int from
    // overflowing.
    connect(m_translator, &BatchTranslator::translationChanged, this,
            [this](int t) { setLiveTranslation(t <= 0 ? -qint64(t) : 0); });
}

void Roaster::buildRanges(const QList<RangeConfiguration>& ranges)
{
    for (const RangeConfiguration& configuration : ranges) {
        auto* range = own(new RangeTimer(configuration, false));
        range->setReferenceBatch(m_referenceBatch);
        range->setLiveBatch(m_liveBatch);
        range->setClock(m_operationClock);
        connect(this, &Roaster::recordingChanged, range, &RangeTimer::recordingChanged);
        // batchStarted emits batchTimeReset before recordingChanged, so a range knows the new
        // start before it hears that recording runs.
        connect(this, &Roaster::batchTimeReset, range, &RangeTimer::receiveBatchReset);
        m_ranges->append(range);
    }
}

void Roaster::stopDevices()
{
    // Each device leaves the list before it is deleted, so a slot that runs during the deletion
    // does not find it through devices() or silentDevices().
    m_deviceNames.clear();
    while (!m_devices.isEmpty()) {
        delete m_devices.takeLast();
    }
}

void Roaster::measurementTick()
{
    // One reading serves the whole tick. With a start at 12000 and a tick at 12500, the
    // transformers get 12500 and the graphs then get 500. The End note uses the same stored
    // reading.
    m_lastTick = m_operationClock->current();
    emit tick(m_lastTick);
    if (m_recording) {
        emit newRecordingTime(m_lastTick - m_recordingStart);
    }
}

// Adds a note for a button press. Outside a recording the note gets time 0 and is also remembered,
// because the next start may clear the live batch and has to put it back.
void Roaster::pressButton(QAction* action, const QString& noteTemplate)
{
    const int count = action->data().toInt() + 1;
    action->setData(count);
    const Note note{m_recording ? m_batchClock->current() : 0, noteText(noteTemplate, count)};
    if (!m_recording) {
        m_idleNotes.append(note);
    }
    m_noteColumn->input(note);
}

void Roaster::appendEndNote()
{
    // A batch ended before the first tick after its start has no recorded
    // tick of its own; its end is then its start.
    m_noteColumn->input(Note{std::max<qint64>(0, m_lastTick - m_recordingStart), tr("End")});
}

// Fills a note template: %N becomes the press count and %B the letter of the batch. Each
// replacement removes one percent sign, so the loops end.
QString Roaster::noteText(const QString& text, int count) const
{
    QString result = text;
    const QString number = QString::number(count);
    for (qsizetype at = result.indexOf(QLatin1String("%N")); at >= 0;
         at = result.indexOf(QLatin1String("%N"))) {
        result.replace(at, 2, number);
    }
    // 65 is the code of A, and the letters repeat after 26 batches: batch 1 gives A, batch 26
    // gives Z and batch 27 gives A again.
    const QChar letter(65 + ((m_batchCount - 1) % 26));
    for (qsizetype at = result.indexOf(QLatin1String("%B")); at >= 0;
         at = result.indexOf(QLatin1String("%B"))) {
        result.replace(at, 2, letter);
    }
    return result;
}

void Roaster::startBatch()
{
    // Triggering the action runs the full chain of connected slots. Calling batchStarted directly
    // would skip the timer indicator and leave the buttons' press counts standing.
    m_startBatchAction->trigger();
}

void Roaster::endBatch()
{
    m_endBatchAction->trigger();
}

void Roaster::batchStarted()
{
    // A second recording appended to the first would restart its times at
    // zero inside the same columns, so a saved profile would hold both.
    // Notes the operator made since the last batch ended belong to this one.
    if (m_liveHoldsRecording) {
        // The copy is needed because the cleared signal of the next statement empties m_idleNotes.
        const QList<Note> idleNotes = m_idleNotes;
        m_liveBatch->clear();
        m_translator->setTranslation(0);
        for (const Note& note : idleNotes) {
            m_noteColumn->input(note);
        }
    }
    // Without an earlier recording the idle notes are still in the column, so they are only
    // forgotten here, not entered again.
    m_idleNotes.clear();

    // An ended batch that no window took is not offered beyond this start.
    m_unclaimedBatch.reset();

    // Start time, button states and flags are set before recordingChanged goes out, so a slot that
    // asks isRecording or reads the batch count gets the values of the new batch.
    m_recordingStart = m_operationClock->current();
    emit batchTimeReset(m_recordingStart);
    m_startBatchAction->setEnabled(false);
    m_endBatchAction->setEnabled(true);
    m_recording = true;
    m_liveHoldsRecording = true;
    emit newRecordingTime(0);
    ++m_batchCount;
    emit recordingChanged(true);
    // Kept for a window that registers during the batch, when none waits now.
    m_batchTimestamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    // The cast gives null when no window is registered, when it has been destroyed or when it is
    // of another kind; the stored timestamp then reaches a window with the finished batch.
    if (auto* window = qobject_cast<NewBatchWindow*>(m_batchWindow.data())) {
        window->setTimestamp(m_batchTimestamp);
    }
    emit batchWindowStateChanged();
}

// Only switches the state. The recording stays in the live batch, marked by m_liveHoldsRecording,
// until the next start or another clearing.
void Roaster::batchEnded()
{
    m_startBatchAction->setEnabled(true);
    m_endBatchAction->setEnabled(false);
    m_recording = false;
    emit recordingChanged(false);
}

void Roaster::handOverBatch()
{
    // Takes a snapshot, so a batch that waits for a window does not depend on the live columns,
    // which may be cleared meanwhile. The ranges have already been told that recording ended when
    // their texts are read.
    EndedBatch ended{
        m_batchTimestamp, m_liveBatch->serialize(), m_liveBatch->untranslatedMaxTime(), {}};
    for (RangeTimer* range : std::as_const(*m_ranges)) {
        ended.rangeTexts.append(range->text());
    }
    if (auto* window = qobject_cast<NewBatchWindow*>(m_batchWindow.data())) {
        deliverBatch(window, ended);
    } else {
        m_unclaimedBatch = ended;
    }
    emit batchWindowStateChanged();
}

void Roaster::deliverBatch(NewBatchWindow* window, const EndedBatch& batch)
{
    // A window that registered only after the start learns the start time
    // here. The window may unregister while it takes the batch; it still
    // gets the range texts of this batch.
    const QPointer<NewBatchWindow> receiver(window);
    receiver->setTimestamp(batch.timestamp);
    receiver->setProfile(batch.profile, batch.duration);
    for (const QString& text : batch.rangeTexts) {
        if (receiver) {
            // Checked before each note, since a slot behind an earlier one may have destroyed the
            // window.
            receiver->appendNote(text);
        }
    }
    if (receiver) {
        receiver->raise();
        receiver->activateWindow();
    }
}

// Loads a roast log as the reference batch, applies the configured colours and asks for the window
// to be raised. The outcome is passed back to the caller and not evaluated here.
RoastLogOutcome Roaster::loadBatch(QIODevice* d, QString title)
{
    const RoastLogOutcome outcome = m_referenceBatch->loadBatch(d);
    if (title != m_windowTitle) {
        m_windowTitle = title;
        emit windowTitleChanged(title);
    }

    QMap<QString, QColor> colors;
    for (const ReferenceColor& entry : RoasterSettings::referenceColors(m_configurationKey)) {
        // If a series is configured twice, the later colour replaces the earlier one. Columns
        // without an entry keep their colour.
        colors.insert(entry.series, entry.color);
    }
    for (int i = 0; i < m_referenceBatch->columns(); ++i) {
        const auto found = colors.constFind(m_referenceBatch->columnName(i));
        if (found != colors.constEnd()) {
            m_referenceBatch->setColor(found.value(), i);
        }
    }

    // During a recording the live batch must survive the loading of a reference. Otherwise the
    // previous roast is removed and the translation returns to 0, so the new reference starts
    // without an old curve beside it.
    if (!m_recording) {
        m_liveBatch->clear();
        m_translator->setTranslation(0);
    }
    emit raiseRequest();
    return outcome;
}

void Roaster::clearAll()
{
    m_liveBatch->clear();
    m_referenceBatch->clear();
    m_windowTitle.clear();
    emit windowTitleChanged(m_windowTitle);
}

void Roaster::setLiveTranslation(qlonglong t)
{
    // Equal values are swallowed, so the graphs hear about real changes only.
    if (t != m_liveTranslation) {
        m_liveTranslation = t;
        emit liveTranslationChanged(t);
    }
}

void Roaster::translateImmediately()
{
    m_translator->translateImmediately();
}

void Roaster::resetTranslation()
{
    // Goes through the translator instead of setting m_liveTranslation, so that the timer
    // indicator and the graphs follow from the same translationChanged signal.
    m_translator->setTranslation(0);
}

void Roaster::setTableResolution(qlonglong skip)
{
    m_batchesModel->setResolution(skip);
}

QString Roaster::configurationKey() const
{
    return m_configurationKey;
}
Clock* Roaster::operationClock() const
{
    return m_operationClock;
}
Clock* Roaster::batchClock() const
{
    return m_batchClock;
}
Clock* Roaster::coolingClock() const
{
    return m_coolingClock;
}
// This and the next three return the roaster's own lists, not copies. The caller must not delete
// them or their elements, and the pointers end with the roaster.
QList<ComponentModel*>* Roaster::indicators() const
{
    return m_indicators;
}
QList<ComponentModel*>* Roaster::controls() const
{
    return m_controls;
}
QList<ComponentModel*>* Roaster::graphs() const
{
    return m_graphs;
}
QList<RangeTimer*>* Roaster::ranges() const
{
    return m_ranges;
}
MultiBatchModel* Roaster::batchesModel() const
{
    return m_batchesModel;
}
Batch* Roaster::getLiveBatch() const
{
    return m_liveBatch;
}
Batch* Roaster::getReferenceBatch() const
{
    return m_referenceBatch;
}
int Roaster::databaseId() const
{
    return m_databaseId;
}
QString Roaster::windowTitle() const
{
    return m_windowTitle;
}
qlonglong Roaster::liveTranslation() const
{
    return m_liveTranslation;
}
MarvokWindow* Roaster::getBatchWindow() const
{
    return m_batchWindow;
}
QList<Device*> Roaster::devices() const
{
    // The list is a copy but the devices are not: its pointers are dangling once stopDevices has
    // run.
    return m_devices;
}

QStringList Roaster::silentDevices() const
{
    QStringList names;
    for (const Device* device : m_devices) {
        if (!device->isAnswering()) {
            names.append(m_deviceNames.value(device));
        }
    }
    return names;
}

BatchTranslator* Roaster::translator() const
{
    return m_translator;
}

bool Roaster::isRecording() const
{
    return m_recording;
}
QAction* Roaster::startBatchAction() const
{
    return m_startBatchAction;
}
QAction* Roaster::endBatchAction() const
{
    return m_endBatchAction;
}

// Registers the window that receives ended batches, or none when null is passed. A batch that
// ended without a window is delivered at once, provided the new one is a NewBatchWindow and
// nothing is being recorded.
void Roaster::setBatchWindow(MarvokWindow* window)
{
    if (m_batchWindow) {
        // Undone even if the same window registers again, so that one destruction gives one
        // notification.
        disconnect(m_batchWindow, &QObject::destroyed, this, &Roaster::batchWindowStateChanged);
    }
    m_batchWindow = window;
    if (window) {
        connect(window, &QObject::destroyed, this, &Roaster::batchWindowStateChanged);
    }
    // Taken once: the batch leaves the offer before the window has it.
    auto* receiver = qobject_cast<NewBatchWindow*>(window);
    if (receiver && !m_recording && m_unclaimedBatch) {
        const EndedBatch ended = std::move(*m_unclaimedBatch);
        // Emptied before delivery because the window may call back into this method while it takes
        // the batch, and would otherwise be offered the moved-from remains.
        m_unclaimedBatch.reset();
        deliverBatch(receiver, ended);
    }
    emit batchWindowStateChanged();
}

// Tells whether a batch lacks a window. During a recording that means no NewBatchWindow is
// registered; afterwards it means an ended batch is still waiting. An idle roaster with nothing
// waiting answers false.
bool Roaster::awaitsBatchWindow() const
{
    if (m_recording) {
        return !qobject_cast<NewBatchWindow*>(m_batchWindow.data());
    }
    return m_unclaimedBatch.has_value();
}

void Roaster::exportXml(QIODevice* d)
{
    // The same serialization that handOverBatch gives to the batch window. The device must be open
    // for writing.
    d->write(m_liveBatch->serialize());
}

// Each user keeps the roaster alive until it is destroyed or removed. Null and repeated users are
// ignored, so there is one connection per user. The roaster must have been created with new,
// because losing its last user deletes it.
void Roaster::addUser(QObject* user)
{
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
    // Disconnected first, so that the later destruction of this object does not reach a roaster
    // that may be gone. After this method the caller must not use the roaster unless it knows of
    // another user.
    disconnect(user, &QObject::destroyed, this, &Roaster::userGone);
    userGone(user);
}

// The pointer serves only as a key: on destruction the derived parts of the user no longer exist.
// With two users, the first to leave changes only the set and the second ends the roaster. An
// unknown user deletes nothing.
void Roaster::userGone(QObject* user)
{
    // The users are windows; a window's widgets, which hold on to this
    // roaster's models, are gone by the time it announces its destruction.
    if (m_users.remove(user) && m_users.isEmpty()) {
        // Must stay the last statement on this path, as no member may be touched afterwards;
        // removeUser likewise returns right after its call.
        delete this;
    }
}
