#ifndef ROASTER_H
#define ROASTER_H

#include "batch/Note.h"
#include "batch/RoastLogOutcome.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct ChannelSettings;
struct ControlSettings;
struct DeviceConfiguration;
struct GraphSettings;
struct RangeConfiguration;
struct RoasterConfiguration;
class Batch;
class BatchTranslator;
class Channel;
class Clock;
class ComponentModel;
class Device;
class MarvokWindow;
class MultiBatchModel;
class NewBatchWindow;
class NoteColumn;
class QAction;
class QElapsedTimer;
class QIODevice;
class QTimer;
class RangeTimer;
class TimeAdjuster;
class TimerIndicatorModel;
class Transformer;

// The runtime of one configured roasting machine: its devices, channels,
// transformers, clocks, batches and the models its windows show. Built once
// from the roaster's settings; the configuration never changes afterwards.
class Roaster : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qlonglong liveTranslation READ liveTranslation WRITE setLiveTranslation NOTIFY
                   liveTranslationChanged)

public:
    explicit Roaster(const QString& key = QString());
    ~Roaster() override;

    QString configurationKey() const;
    Clock* operationClock() const;
    Clock* batchClock() const;
    Clock* coolingClock() const;
    QList<ComponentModel*>* indicators() const;
    QList<ComponentModel*>* controls() const;
    QList<ComponentModel*>* graphs() const;
    QList<RangeTimer*>* ranges() const;
    MultiBatchModel* batchesModel() const;
    Batch* getLiveBatch() const;
    Batch* getReferenceBatch() const;
    int databaseId() const;
    QString windowTitle() const;
    qlonglong liveTranslation() const;
    MarvokWindow* getBatchWindow() const;
    // A batch window that registers while no batch is recorded takes, at
    // once, an ended batch that no window has taken yet.
    void setBatchWindow(MarvokWindow* window);
    // The batch being recorded, or the one ended last, has no batch window
    // to take it, and one that registers before the next Start Batch would.
    bool awaitsBatchWindow() const;
    void exportXml(QIODevice* device);
    QString noteText(const QString& text, int count) const;

    // The devices in "deviceList" order; for tests and diagnostics.
    QList<Device*> devices() const;
    // The names of the devices that do not answer, in "deviceList" order.
    QStringList silentDevices() const;
    // The live batch's translation against the reference, as configured;
    // for tests and diagnostics.
    BatchTranslator* translator() const;
    bool isRecording() const;
    QAction* startBatchAction() const;
    QAction* endBatchAction() const;

    // Windows that show this roaster keep it alive: once the last user that
    // was added has been destroyed or removed, the roaster deletes itself.
    void addUser(QObject* user);
    void removeUser(QObject* user);

signals:
    void batchTimeReset(qlonglong t);
    void tick(qlonglong t);
    void recordingChanged(bool r);
    void newRecordingTime(qlonglong t);
    void raiseRequest();
    void liveTranslationChanged(qlonglong t);
    void windowTitleChanged(QString title);
    // A device started or stopped answering; silentDevices() says which.
    void devicesAnsweringChanged();
    // What awaitsBatchWindow() answers may have changed.
    void batchWindowStateChanged();

public slots:
    void startBatch();
    void endBatch();
    void batchStarted();
    void batchEnded();
    // Makes the roast log read from d the reference and tells how much of
    // it was read, for the window that asked to say so.
    RoastLogOutcome loadBatch(QIODevice* d = nullptr, QString title = QString());
    void clearAll();
    void setLiveTranslation(qlonglong t);
    void translateImmediately();
    void resetTranslation();
    void setTableResolution(qlonglong skip);

private:
    enum class ChannelKind { Value, Unitless, Temperature };

    template<typename T>
    T* own(T* object);
    void buildGraphs(const GraphSettings& settings);
    void buildDevices(const QList<DeviceConfiguration>& devices);
    void addDevice(Device* device, const QString& name);
    void buildChannel(const ChannelSettings& settings, const QString& name, Channel* source,
                      ChannelKind kind);
    void buildControls(const QList<ControlSettings>& controls);
    void configureTranslator(const RoasterConfiguration& configuration);
    void buildRanges(const QList<RangeConfiguration>& ranges);
    void stopDevices();
    void measurementTick();
    void pressButton(QAction* action, const QString& noteTemplate);
    void appendEndNote();
    void handOverBatch();
    struct EndedBatch
    {
        QString timestamp;
        QByteArray profile;
        qint64 duration = 0;
        QStringList rangeTexts;
    };
    void deliverBatch(NewBatchWindow* window, const EndedBatch& batch);
    void userGone(QObject* user);

    // Everything the constructor creates without a parent, released with
    // the roaster once the devices that feed it have stopped. Declared first
    // because the initialisers below already add to it.
    QList<QObject*> m_owned;

    QString m_configurationKey;
    QElapsedTimer* m_elapsedTimer;
    Clock* m_operationClock = nullptr;
    Clock* m_batchClock = nullptr;
    Clock* m_coolingClock = nullptr;
    QAction* m_startBatchAction;
    QAction* m_endBatchAction;
    QList<ComponentModel*>* m_indicators;
    QList<ComponentModel*>* m_controls;
    QList<ComponentModel*>* m_graphs;
    QList<RangeTimer*>* m_ranges;
    Batch* m_liveBatch = nullptr;
    Batch* m_referenceBatch;
    MultiBatchModel* m_batchesModel = nullptr;
    QList<Device*> m_devices;
    QHash<const Device*, QString> m_deviceNames;
    // Guarded: a batch window may be destroyed without unregistering.
    QPointer<MarvokWindow> m_batchWindow;
    bool m_recording = false;
    int m_batchCount = 0;
    qint64 m_recordingStart = 0;
    qint64 m_lastTick = 0;
    int m_databaseId = 0;
    qint64 m_liveTranslation = 0;
    QString m_windowTitle;
    BatchTranslator* m_translator;

    TimerIndicatorModel* m_timerIndicator = nullptr;
    QTimer* m_measurementTimer = nullptr;
    NoteColumn* m_noteColumn = nullptr;
    // Set from a batch start until the live batch is next cleared.
    bool m_liveHoldsRecording = false;
    // Button notes made while idle, which the next batch start keeps.
    QList<Note> m_idleNotes;
    // The start time of the batch being recorded or ended last.
    QString m_batchTimestamp;
    // The batch as it ended, kept for a batch window until the next start
    // when no window took it: what happens to the live batch after its end
    // (idle notes, a profile loaded, Clear) is no part of it.
    std::optional<EndedBatch> m_unclaimedBatch;
    QSet<QObject*> m_users;
};

#endif
