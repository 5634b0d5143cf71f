#include "roasting/NewBatchWindow.h"

#include "batch/Batch.h"
#include "roasting/DeleteButtonDelegate.h"
#include "roasting/GreenItemDelegate.h"
#include "roasting/GreenSelectionModel.h"
#include "roasting/NewBatchDataLoader.h"
#include "roasting/RoastedItemModel.h"
#include "roasting/Roaster.h"
#include "storage/RequestInfo.h"
#include "storage/RequestRelease.h"
#include "storage/StorageInterface.h"
#include "util/StoredQuantity.h"
#include "util/TextHelpers.h"
#include "widgets/ApplicationServices.h"
#include "widgets/NumericEdit.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int GreenColumns = 4;

const QString SettingsGroup = QStringLiteral("NewBatchWindow");
const QString WidthsGroup = QStringLiteral("NewBatchWindow/tableColumnWidths");

// PostgreSQL reads "mm:ss.zzz" only below one hour, so the duration travels
// as a number of seconds, which it reads at any length.
QString intervalText(qint64 milliseconds)
{
    return QStringLiteral("%1.%2 seconds")
        .arg(milliseconds / 1000)
        .arg(milliseconds % 1000, 3, 10, QLatin1Char('0'));
}

ApplicationServices* services()
{
    return ApplicationServices::instance();
}

} // namespace

NewBatchWindow::NewBatchWindow()
    : MarvokWindow(SettingsGroup)
    , m_itemChooser(new QComboBox)
    , m_items(new RoastedItemModel(this))
    , m_green(new GreenSelectionModel(this))
    , m_roastedWeight(new NumericEdit)
    , m_notes(new QTextEdit)
    , m_approval(new QCheckBox(tr("Approved")))
    , m_plan(new QCheckBox(tr("Save as Plan")))
    , m_greenDelegate(new GreenItemDelegate(this))
    , m_deleteDelegate(new DeleteButtonDelegate(this))
    , m_loader(new NewBatchDataLoader(this))
{
    m_itemChooser->setObjectName(QStringLiteral("itemChooser"));
    m_roastedWeight->setObjectName(QStringLiteral("roastedWeight"));
    m_approval->setChecked(true);
    buildMenus();

    m_itemChooser->setModel(m_items);
    setTitle();
    connect(m_itemChooser, &QComboBox::currentTextChanged, this, &NewBatchWindow::setTitle);

    m_greenTable = buildGreenTable();
    connect(m_loader, &NewBatchDataLoader::loaded, this, &NewBatchWindow::newBatchDataReceived);
    connect(m_loader, &NewBatchDataLoader::failed, this, &NewBatchWindow::newBatchDataFailed);
    m_loader->load();

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);

    auto* itemRowLayout = new QHBoxLayout;
    itemRowLayout->addWidget(new QLabel(tr("Roasted Coffee:")));
    itemRowLayout->addWidget(m_itemChooser, 1);
    m_reloadButton = new QPushButton(tr("Load Coffees"));
    m_reloadButton->hide();
    itemRowLayout->addWidget(m_reloadButton);
    layout->addLayout(itemRowLayout);
    layout->addWidget(m_greenTable);

    auto* profileRow = new QHBoxLayout;
    m_loadProfileButton = new QPushButton(tr("Load Profile"));
    m_noProfileButton = new QPushButton(tr("No Profile"));
    profileRow->addWidget(m_loadProfileButton);
    profileRow->addWidget(m_noProfileButton);
    layout->addLayout(profileRow);

    auto* weightRow = new QHBoxLayout;
    const auto groupOf = [](const QString& title, QWidget* content) {
        auto* box = new QGroupBox(title);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->addWidget(content);
        return box;
    };
    m_greenTotal = new QLabel(QString::number(0.0, 'f', 2));
    m_loss = new QLabel;
    m_greenTotal->setObjectName(QStringLiteral("greenTotal"));
    m_loss->setObjectName(QStringLiteral("loss"));
    weightRow->addWidget(groupOf(tr("Green Weight"), m_greenTotal));
    weightRow->addWidget(groupOf(tr("Roasted Weight"), m_roastedWeight));
    weightRow->addWidget(groupOf(tr("% Loss"), m_loss));
    layout->addLayout(weightRow);

    layout->addWidget(m_approval);
    layout->addWidget(m_plan);
    layout->addWidget(new QLabel(tr("Notes")));
    layout->addWidget(m_notes);
    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    // Messages carry item names and the server's own words.
    m_message->setTextFormat(Qt::PlainText);
    layout->addWidget(m_message);
    m_saveButton = new QPushButton(QStringLiteral("Save"));
    layout->addWidget(m_saveButton);
    setCentralWidget(central);

    connect(m_saveButton, &QPushButton::clicked, this, &NewBatchWindow::saveBatch);
    connect(m_loadProfileButton, &QPushButton::clicked, this, &NewBatchWindow::loadProfile);
    connect(m_noProfileButton, &QPushButton::clicked, this, &NewBatchWindow::noProfile);
    connect(m_reloadButton, &QPushButton::clicked, this, [this] {
        m_loader->load();
        showMessage(tr("Loading the coffees..."));
    });
    connect(m_itemChooser, &QComboBox::currentIndexChanged, this, &NewBatchWindow::itemChosen);
    connect(m_green, &GreenSelectionModel::totalWeightChanged, this, [this](double total) {
        m_greenTotal->setText(QString::number(total, 'f', 2));
        updateLoss();
    });
    connect(m_roastedWeight, &QLineEdit::textChanged, this, &NewBatchWindow::updateLoss);
    updateLoss();

    // Wide enough for all four columns of the green table until the window
    // has a geometry of its own.
    if (!QSettings().contains(SettingsGroup + QStringLiteral("/geometry"))) {
        resize(560, 680);
    }
}

NewBatchWindow::~NewBatchWindow()
{
    // ~QWidget hides the table and its header, which reports new geometries;
    // by then this window's own members are gone.
    m_greenTable->horizontalHeader()->disconnect(this);
}

void NewBatchWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* save = file->addAction(tr("&Save"));
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, &NewBatchWindow::saveFile);
    file->addSeparator();
    QAction* quit = file->addAction(tr("&Quit"));
    quit->setShortcut(QKeySequence::Quit);
    // Through the quit request, like every window's Quit, so that the
    // question before losing a batch is asked here too.
    connect(quit, &QAction::triggered, this, [] { QCoreApplication::quit(); });

    QMenu* batch = menuBar()->addMenu(tr("&Batch"));
    QAction* newBatch = batch->addAction(tr("&New Batch"));
    newBatch->setShortcut(QKeySequence::New);
    connect(newBatch, &QAction::triggered, this, [this] {
        auto* window = new NewBatchWindow;
        window->setRoaster(m_roaster);
        window->show();
    });
}

QTableView* NewBatchWindow::buildGreenTable()
{
    auto* table = new QTableView;
    table->setModel(m_green);
    table->setItemDelegateForColumn(1, m_greenDelegate);
    table->setItemDelegateForColumn(0, m_deleteDelegate);
    QSettings settings;
    settings.beginGroup(WidthsGroup);
    for (int column = 0; column < GreenColumns; ++column) {
        const QString key = QString::number(column);
        if (settings.contains(key)) {
            table->setColumnWidth(column, settings.value(key).toInt());
        }
    }
    settings.endGroup();
    connect(table->horizontalHeader(), &QHeaderView::geometriesChanged, this,
            &NewBatchWindow::storeColumnWidths);
    // A column resized by hand does not always change the header's geometry.
    connect(table->horizontalHeader(), &QHeaderView::sectionResized, this,
            &NewBatchWindow::storeColumnWidths);
    return table;
}

void NewBatchWindow::storeColumnWidths()
{
    QSettings settings;
    settings.beginGroup(WidthsGroup);
    for (int column = 0; column < GreenColumns; ++column) {
        const int width = m_greenTable->columnWidth(column);
        if (width != 0) {
            settings.setValue(QString::number(column), width);
        }
    }
    settings.endGroup();
}

RequestInfo* NewBatchWindow::sendRequest(RequestType type, const QList<QVariant>& arguments)
{
    // The storage thread may still hold the request after this window has
    // gone, so the request is released after its reply, not with the window.
    auto* request = new RequestInfo(type);
    request->setArguments(arguments);
    releaseAfterReply(request);
    return request;
}

void NewBatchWindow::newBatchDataReceived(const RequestResult& result)
{
    m_items->appendItems(result.tables.at(0));
    m_green->updateDisplayData(result.tables.at(1));
    m_greenDelegate->updateDisplayData(result.tables.at(1));
    m_reloadButton->hide();
    if (m_loadFailed) {
        m_loadFailed = false;
        showMessage(tr("The coffees are loaded."));
    }
}

void NewBatchWindow::newBatchDataFailed(const RequestResult& result)
{
    qDebug() << "Error: " << result.errorType;
    qDebug() << result.errorMessage;
    // Everything typed stays; only the choices are missing until a reply
    // carries them.
    m_loadFailed = true;
    m_reloadButton->show();
    const QString reason = result.errorMessage.trimmed();
    showMessage(tr("The coffees could not be loaded from the database%1. They are loaded "
                   "again once it answers, or now with \"Load Coffees\".")
                    .arg(reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason)));
}

QString NewBatchWindow::currentItemText(RoastedItemModel::Column column) const
{
    return m_items->text(m_itemChooser->currentIndex(), column);
}

void NewBatchWindow::itemChosen(int row)
{
    m_green->fill(sqlArrayToList(m_items->text(row, RoastedItemModel::GreenIds)),
                  sqlArrayToList(m_items->text(row, RoastedItemModel::GreenWeights)));
}

void NewBatchWindow::loadProfile()
{
    RequestInfo* request =
        sendRequest(Request_LoadProfile, {currentItemText(RoastedItemModel::Plan).toInt()});
    // The item the plan was asked for, whatever is chosen when the reply comes.
    const QString item = m_itemChooser->currentText();
    connect(request, &RequestInfo::requestFinished, this,
            [this, item](const RequestResult& result) { profileReceived(result, item); });
    services()->storageInterface()->sendRequest(request);
}

void NewBatchWindow::profileReceived(const RequestResult& result, const QString& item)
{
    if (!m_roaster) {
        return;
    }
    // Nothing is loaded and the window waits for no batch; the operator is
    // told why, or the press would seem to have been lost. A window that has
    // taken a batch meanwhile keeps saying so instead.
    if (result.errorType != 0) {
        const QString reason = result.errorMessage.trimmed();
        if (!holdsBatch()) {
            showMessage(
                tr("The roasting plan could not be loaded from the database%1. Press \"Load "
                   "Profile\" to try again, or choose \"No Profile\".")
                    .arg(reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason)));
        }
        return;
    }
    if (result.tables.isEmpty() || result.tables.at(0).rowCount() == 0) {
        if (!holdsBatch()) {
            showMessage(item.isEmpty()
                            ? tr("Choose the roasted coffee whose roasting plan to load.")
                            : tr("No roasting plan is stored for %1. Choose \"No Profile\" to "
                                 "roast without one.")
                                  .arg(item));
        }
        return;
    }
    QByteArray document = result.tables.at(0).value(0, 0).toByteArray();
    QBuffer buffer(&document);
    buffer.open(QIODevice::ReadOnly);
    const QString title = result.tables.at(0).value(0, 1).toString();
    const RoastLogOutcome outcome = m_roaster->loadBatch(&buffer, title);
    registerWithRoaster();
    // Before what registering says, which the operator needs as well.
    const QString told = outcome.message(title);
    if (!told.isEmpty()) {
        showMessage(told + QLatin1Char(' ') + m_message->text());
    }
}

void NewBatchWindow::noProfile()
{
    if (!m_roaster) {
        return;
    }
    m_roaster->loadBatch(nullptr, QString());
    registerWithRoaster();
}

bool NewBatchWindow::holdsBatch() const
{
    return m_durationMilliseconds >= 0;
}

bool NewBatchWindow::holdsUnsavedBatch() const
{
    return holdsBatch() && !m_saved;
}

Roaster* NewBatchWindow::roaster() const
{
    return m_roaster;
}

void NewBatchWindow::registerWithRoaster()
{
    // A reply that arrives after the batch came in must not expose the
    // unsaved batch to the next one.
    if (holdsBatch()) {
        return;
    }
    // The batch under way goes to the window that was waiting for it at its
    // start; this window must not take it from that one, and waits for the
    // next batch.
    const auto* waiting = qobject_cast<NewBatchWindow*>(m_roaster->getBatchWindow());
    if (m_roaster->isRecording() && waiting && waiting != this) {
        connect(m_roaster, &Roaster::recordingChanged, this, &NewBatchWindow::registerOnceIdle,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        showMessage(tr("A batch is being recorded that started before this window was waiting "
                       "for it: this window cannot save it, and takes the next batch."));
        return;
    }
    // After a batch that no window took, registering hands it over at once,
    // with its own message.
    m_roaster->setBatchWindow(this);
    if (holdsBatch()) {
        return;
    }
    showMessage(m_roaster->isRecording()
                    ? tr("No other batch window was waiting for the batch being recorded: this "
                         "window takes it when it ends.")
                    : tr("Waiting for the batch: start and end it on the roaster."));
}

void NewBatchWindow::registerOnceIdle(bool recording)
{
    // Queued, so the batch that just ended has gone to its own window first.
    if (recording || !m_roaster) {
        return;
    }
    disconnect(m_roaster, &Roaster::recordingChanged, this, &NewBatchWindow::registerOnceIdle);
    if (!m_roaster->isRecording()) {
        registerWithRoaster();
    }
}

void NewBatchWindow::unregisterFromRoaster()
{
    if (m_roaster && m_roaster->getBatchWindow() == this) {
        m_roaster->setBatchWindow(nullptr);
    }
}

void NewBatchWindow::setTimestamp(QString t)
{
    if (t == m_timestamp) {
        return;
    }
    m_timestamp = t;
    emit timestampChanged(t);
}

QString NewBatchWindow::timestamp() const
{
    return m_timestamp;
}

void NewBatchWindow::setBatchData(Batch* batch)
{
    setProfile(batch->serialize(), batch->untranslatedMaxTime());
}

void NewBatchWindow::setProfile(const QByteArray& profile, qint64 durationMilliseconds)
{
    m_profile = profile;
    m_durationMilliseconds = durationMilliseconds;
    m_duration = formatSerializedTime(m_durationMilliseconds);
    // This window now holds a batch that is not saved yet: the roaster must
    // not hand it the next one. The roaster goes on to append the range
    // notes of this batch first, so the window leaves once that is done.
    m_loadProfileButton->setEnabled(false);
    m_noProfileButton->setEnabled(false);
    QMetaObject::invokeMethod(this, &NewBatchWindow::unregisterFromRoaster, Qt::QueuedConnection);
    showMessage(tr("Batch of %1 received.").arg(m_duration));
}

void NewBatchWindow::appendNote(QString note)
{
    m_notes->append(note);
}

void NewBatchWindow::setRoaster(Roaster* roaster)
{
    if (m_roaster == roaster) {
        return;
    }
    if (m_roaster) {
        unregisterFromRoaster();
        disconnect(m_roaster, &Roaster::recordingChanged, this, &NewBatchWindow::registerOnceIdle);
        m_roaster->removeUser(this);
    }
    m_roaster = roaster;
    // A roaster that the launcher has replaced lives on while this window
    // still uses it.
    if (m_roaster) {
        m_roaster->addUser(this);
    }
}

void NewBatchWindow::setTitle()
{
    const QString item = m_itemChooser->currentText();
    setWindowTitle(item.isEmpty() ? tr("New Batch - Marvok 2")
                                  : tr("New Batch - %1 - Marvok 2").arg(item));
}

void NewBatchWindow::updateLoss()
{
    const double green = m_green->totalWeight();
    if (green > 0) {
        const double roasted = m_roastedWeight->value();
        m_loss->setText(QStringLiteral("%1%").arg((green - roasted) / green * 100, 0, 'f', 2));
    } else {
        m_loss->clear();
    }
}

void NewBatchWindow::saveFile()
{
    const QString fileName = QFileDialog::getSaveFileName(this, tr("Save Marvok XML file"));
    if (fileName.isEmpty()) {
        return;
    }
    // Written aside and put in place only once complete, so a failed save
    // never leaves a cut-off profile where a good one was.
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly) && file.write(m_profile) == m_profile.size()
        && file.commit()) {
        showMessage(tr("The profile is saved to %1.").arg(fileName));
        return;
    }
    const QString failure =
        tr("The profile could not be saved to %1: %2").arg(fileName, file.errorString());
    qWarning().noquote() << failure;
    showMessage(failure);
}

QString NewBatchWindow::missingInput() const
{
    if (!m_roaster) {
        return tr("This window has no roaster.");
    }
    if (!m_loader->hasLoaded()) {
        return tr("The coffees are not loaded yet: they are being loaded from the database.");
    }
    if (!holdsBatch()) {
        return m_roaster->getBatchWindow() == this
            ? tr("End the batch on the roaster before saving.")
            : tr("Choose \"Load Profile\" or \"No Profile\", then roast the batch.");
    }
    if (m_timestamp.isEmpty()) {
        return tr("The batch has no start time: it was started before this window was "
                  "waiting for it.");
    }
    bool ok = false;
    if (currentItemText(RoastedItemModel::Id).toLongLong(&ok) <= 0 || !ok) {
        return tr("Choose the roasted coffee.");
    }
    const QString green = m_green->missingInput();
    if (!green.isEmpty()) {
        return green;
    }
    // An empty field would be stored as 0 lb roasted, a loss of 100 %; a
    // batch that yielded nothing says so with an explicit 0.
    if (m_roastedWeight->text().trimmed().isEmpty()) {
        return tr("Enter the roasted weight.");
    }
    if (!m_roastedWeight->isValid() || m_roastedWeight->value() < 0) {
        return tr("The roasted weight must be a number of at least 0.");
    }
    return storedQuantityRefusal(tr("The roasted weight"), m_roastedWeight->value());
}

void NewBatchWindow::saveBatch()
{
    if (m_saving) {
        return;
    }
    m_loader->load();
    const QString missing = missingInput();
    if (!missing.isEmpty()) {
        showMessage(missing);
        return;
    }
    const QStringList arrays = mapToSqlArrays(m_green->selectionData());
    const QList<QVariant> arguments{
        QStringLiteral("%1 %2").arg(m_timestamp, m_itemChooser->currentText()),
        m_profile,
        m_timestamp,
        arrays.at(0),
        arrays.at(1),
        m_green->totalWeight(),
        currentItemText(RoastedItemModel::Id),
        m_roastedWeight->value(),
        m_notes->toPlainText(),
        m_roaster->databaseId(),
        intervalText(m_durationMilliseconds),
        m_approval->isChecked(),
        services()->userName(),
        m_plan->isChecked(),
    };
    RequestInfo* request = sendRequest(Request_SaveBatch, arguments);
    connect(request, &RequestInfo::requestFinished, this, &NewBatchWindow::saveFinished);
    m_saving = true;
    m_saveButton->setEnabled(false);
    showMessage(tr("Saving the batch..."));
    services()->storageInterface()->sendRequest(request);
}

void NewBatchWindow::saveFinished(const RequestResult& result)
{
    m_saving = false;
    if (result.errorType == 0) {
        // Closing may quit, and must not ask about a batch that is stored.
        m_saved = true;
        close();
        return;
    }
    m_saveButton->setEnabled(true);
    showMessage(tr("The batch was not saved (%1). Everything entered is kept: press Save to "
                   "try again.")
                    .arg(result.errorMessage.trimmed()));
}

void NewBatchWindow::showMessage(const QString& text)
{
    m_message->setText(text);
}

void NewBatchWindow::closeEvent(QCloseEvent* event)
{
    unregisterFromRoaster();
    MarvokWindow::closeEvent(event);
}
