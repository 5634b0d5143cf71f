/*
 * Builds one window around a Roaster it keeps alive, and turns menu choices into calls on that
 * roaster. The constructor fills the splitters from the roaster's indicators, controls and graphs,
 * then applies default sizes and after them saved ones, so the widgets must exist before any size
 * is set. From then on signals of the roaster and its batch model drive the title, the status bar
 * notices, the scrolling and the column widths. The layout lives in QSettings under layoutGroup():
 * closeEvent() writes what restoreLayout() and restoreTableColumnWidths() read. Opening and saving
 * hand a file device to the roaster and report problems in the status bar.
 */
#include "roasting/RoastingWindow.h"

#include "batch/MultiBatchModel.h"
#include "batch/RoastLogReader.h"
#include "batch/TemperatureUnit.h"
#include "roasting/BatchTableView.h"
#include "roasting/ComponentModel.h"
#include "roasting/EmptyDisplay.h"
#include "roasting/NewBatchWindow.h"
#include "roasting/Roaster.h"
#include "roasting/SidewaysScrollArea.h"
#include "roasting/StatusNotice.h"
#include "roasting/TimerDisplay.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QSaveFile>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The splitter comes back without a parent; it is owned only once the constructor or
// buildLowerPart() has put it into another widget or layout.
QSplitter* newSplitter(Qt::Orientation orientation)
{
    auto* splitter = new QSplitter(orientation);
    splitter->setHandleWidth(3);
    return splitter;
}

// Also stands in for a stored width of 0, which would make the column invisible.
constexpr int DefaultColumnWidth = 80;
// Wider than any screen, and small enough that the indicator splitter's sum
// of its widgets' maximum widths stays within an int for thousands of them;
// beyond 128 unbounded indicators it overflowed and left them no width.
constexpr int IndicatorMaximumWidth = QWIDGETSIZE_MAX / 128;
// A qint64, so that it divides file sizes without narrowing: a file of 1572864 bytes is told as
// 1.5 MB.
constexpr qint64 MegaByte = 1024 * 1024;
// Long enough to be read; the status bar's operator switcher is hidden while
// a message shows.
constexpr int MessageMilliseconds = 15000;
// Room for the timer, a few indicators, the table's first columns and
// graphs that can be read; laid out at its bare size hint the window came up
// narrower than its indicator row, its range texts and its notices.
constexpr QSize FirstSize(1280, 800);

} // namespace

// The roaster must not be null: it is used from the first statement on. The table and the
// splitters start without a parent and get one while the layout is built below.
RoastingWindow::RoastingWindow(Roaster* roaster)
    : MarvokWindow(QStringLiteral("RoastingWindow"))
    , m_roaster(roaster)
    , m_table(new BatchTableView)
    , m_autoScrollTimer(new QTimer(this))
    , m_centralSplit(newSplitter(Qt::Vertical))
    , m_indicatorsSplit(newSplitter(Qt::Horizontal))
    , m_dataViewsSplit(newSplitter(Qt::Horizontal))
    , m_graphsSplit(newSplitter(Qt::Vertical))
{
    // No removeUser() matches this call; the destruction of the window is what ends its use of the
    // roaster.
    m_roaster->addUser(this);
    m_autoScrollTimer->setSingleShot(true);
    m_autoScrollTimer->setInterval(0);
    // Keeps the operator from dragging an indicator down to nothing.
    m_indicatorsSplit->setChildrenCollapsible(false);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);

    buildMenus();
    buildIndicators();
    // A roaster may list up to a thousand channels and buttons; their rows
    // scroll rather than widen the window beyond the screen.
    m_centralSplit->addWidget(new SidewaysScrollArea(m_indicatorsSplit));
    m_centralSplit->addWidget(buildLowerPart());
    setCentralWidget(m_centralSplit);

    MultiBatchModel* model = m_roaster->batchesModel();
    // The model has to be set before the widths are restored, since the header has no columns to
    // size until then.
    m_table->setModel(model);
    connect(m_autoScrollTimer, &QTimer::timeout, this, &RoastingWindow::autoScrollTable);
    // Starting a running timer restarts it, so a burst of updates ends in a single scroll once
    // control is back in the event loop: ten rows changed in one go scroll the table once, not ten
    // times.
    connect(model, &MultiBatchModel::rowUpdate, m_autoScrollTimer,
            [this] { m_autoScrollTimer->start(); });
    connect(model, &MultiBatchModel::columnsChanged, this,
            &RoastingWindow::restoreTableColumnWidths);
    restoreTableColumnWidths();

    // The defaults go first because restoreLayout() leaves the sizes alone when nothing has been
    // saved for this configuration.
    setDefaultSizes();
    restoreLayout();

    // Both calls are needed: raise() only changes the stacking order, while activateWindow() asks
    // for the keyboard focus.
    connect(m_roaster, &Roaster::raiseRequest, this, &QWidget::raise);
    connect(m_roaster, &Roaster::raiseRequest, this, &QWidget::activateWindow);
    // The signal tells of later changes only, so the present title is fetched once by hand. The
    // two notices below are filled by a first call for the same reason.
    setTitle(m_roaster->windowTitle());
    connect(m_roaster, &Roaster::windowTitleChanged, this, &RoastingWindow::setTitle);

    // Beside the operator, which a temporary status message would hide. It
    // wraps rather than runs out of a narrow window.
    m_batchNotice = new StatusNotice;
    m_batchNotice->setObjectName(QStringLiteral("batchNotice"));
    statusBar()->addWidget(m_batchNotice, 1);
    connect(m_roaster, &Roaster::batchWindowStateChanged, this, &RoastingWindow::noteBatchWindow);
    noteBatchWindow();

    // Only the log would otherwise tell that the readings have stopped.
    m_deviceNotice = new QLabel;
    m_deviceNotice->setObjectName(QStringLiteral("deviceNotice"));
    m_deviceNotice->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(m_deviceNotice);
    connect(m_roaster, &Roaster::devicesAnsweringChanged, this, &RoastingWindow::showSilentDevices);
    showSilentDevices();

    // Never beyond the screen, which may be smaller than the first size.
    resizeUnlessRestored(FirstSize.boundedTo(screen()->availableGeometry().size()));
}

void RoastingWindow::showSilentDevices()
{
    QStringList names = m_roaster->silentDevices();
    for (QString& name : names) {
        // An empty name would leave a bare comma in the list: the names "A" and "" are shown as
        // "Not answering: A, unnamed device".
        if (name.isEmpty()) {
            name = tr("unnamed device");
        }
    }
    m_deviceNotice->setText(names.isEmpty()
                                ? QString()
                                : tr("Not answering: %1").arg(names.join(QStringLiteral(", "))));
    m_deviceNotice->setVisible(!names.isEmpty());
}

// Runs on each change of state and chooses among three cases: nothing to say, a batch still being
// recorded, and a batch that has ended without being taken.
void RoastingWindow::noteBatchWindow()
{
    if (!m_roaster->awaitsBatchWindow()) {
        m_batchNotice->clear();
        return;
    }
    m_batchNotice->setText(
        m_roaster->isRecording()
            ? tr("No batch window is waiting for this batch. To save it to the database, choose "
                 "\"Load Profile\" or \"No Profile\" in a batch window before the next \"Start "
                 "Batch\".")
            : tr("No batch window has taken this batch. To save it to the database, choose "
                 "\"Load Profile\" or \"No Profile\" in a batch window before the next \"Start "
                 "Batch\"."));
}

void RoastingWindow::insertReportsMenu(QMenu* menu)
{
    // The flags are passed along because setParent() with a parent alone clears them, and the menu
    // would then be an ordinary child widget instead of a popup.
    menu->setParent(this, menu->windowFlags());
    // Relies on m_settingsMenu, which buildMenus() has set during construction.
    menuBar()->insertMenu(m_settingsMenu, menu);
}

Roaster* RoastingWindow::getMachine() const
{
    return m_roaster;
}

void RoastingWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&Open"), QKeySequence::Open, this, &RoastingWindow::openFile);
    file->addAction(tr("&Save"), QKeySequence::Save, this, &RoastingWindow::saveFile);
    file->addSeparator();
    file->addAction(tr("&Quit"), QKeySequence::Quit, QCoreApplication::instance(),
                    &QCoreApplication::quit);

    QMenu* batch = menuBar()->addMenu(tr("&Batch"));
    batch->addAction(tr("&New Batch"), QKeySequence::New, this, &RoastingWindow::openBatchWindow);
    batch->addSeparator();
    batch->addAction(tr("Start Batch"), m_roaster, &Roaster::startBatch);
    batch->addAction(tr("Stop Batch"), m_roaster, &Roaster::endBatch);
    batch->addSeparator();
    batch->addAction(tr("Clear"), QKeySequence(QStringLiteral("Ctrl+L")), m_roaster,
                     &Roaster::clearAll);

    QMenu* tools = menuBar()->addMenu(tr("&Tools"));
    tools->addAction(tr("Immediate Translation"), QKeySequence(QStringLiteral("Ctrl+T")), m_roaster,
                     &Roaster::translateImmediately);
    tools->addAction(tr("Reset Translation"), QKeySequence(QStringLiteral("Ctrl+R")), m_roaster,
                     &Roaster::resetTranslation);

    QMenu* settings = menuBar()->addMenu(tr("&Settings"));
    // Kept as an action because insertMenu() takes the action to insert before, not a menu.
    m_settingsMenu = settings->menuAction();
    QMenu* resolution = settings->addMenu(tr("Table &Resolution"));
    const QList<std::pair<QString, qlonglong>> steps = {
        {tr("1 second"), 1000},    {tr("5 seconds"), 5000},   {tr("10 seconds"), 10000},
        {tr("15 seconds"), 15000}, {tr("30 seconds"), 30000}, {tr("1 minute"), 60000},
    };
    for (const auto& [text, milliseconds] : steps) {
        // A plain copy, since a lambda cannot portably capture a structured binding before C++20.
        const qlonglong step = milliseconds;
        resolution->addAction(text, m_roaster,
                              [this, step] { m_roaster->setTableResolution(step); });
    }
    // The unit is set on the roaster's own model, so it changes in every window that shows this
    // roaster, not just in this one.
    QMenu* units = settings->addMenu(tr("Temperature Units"));
    units->addAction(tr("C"), m_roaster, [this] {
        m_roaster->batchesModel()->setDisplayUnit(TemperatureUnit::Celsius);
    });
    units->addAction(tr("F"), m_roaster, [this] {
        m_roaster->batchesModel()->setDisplayUnit(TemperatureUnit::Fahrenheit);
    });
}

void RoastingWindow::openBatchWindow()
{
    // Has no parent, so it is a window of its own and is not destroyed together with this one.
    auto* window = new NewBatchWindow;
    window->setRoaster(m_roaster);
    window->show();
}

// Puts an empty display at either end of the indicators, so n indicators make n + 2 widgets.
// setDefaultSizes() counts on this when it treats the first and the last widget differently.
void RoastingWindow::buildIndicators()
{
    m_indicatorsSplit->addWidget(new EmptyDisplay(nullptr));
    for (ComponentModel* indicator : std::as_const(*m_roaster->indicators())) {
        QWidget* widget = indicator->newWidget();
        // Only the first timer display is remembered, as one saved state is kept for it. The cast
        // gives null for other widgets, so the search goes on, and the member stays null when
        // there is none.
        if (!m_timerDisplay) {
            m_timerDisplay = qobject_cast<TimerDisplay*>(widget);
        }
        m_indicatorsSplit->addWidget(widget);
    }
    m_indicatorsSplit->addWidget(new EmptyDisplay(nullptr));
    // Lowers the limit of unbounded widgets only: QWIDGETSIZE_MAX is 16777215, which becomes
    // 131071, while a widget limited to 300 keeps its 300.
    for (int i = 0; i < m_indicatorsSplit->count(); ++i) {
        QWidget* widget = m_indicatorsSplit->widget(i);
        widget->setMaximumWidth(std::min(widget->maximumWidth(), IndicatorMaximumWidth));
    }
}

// Stacks the row of controls above the table and the graphs, and returns the result without a
// parent; the constructor hands it to the central splitter.
QWidget* RoastingWindow::buildLowerPart()
{
    auto* lower = new QWidget;
    lower->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout(lower);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* controlRow = new QWidget;
    auto* controlLayout = new QHBoxLayout(controlRow);
    for (ComponentModel* control : std::as_const(*m_roaster->controls())) {
        controlLayout->addWidget(control->newWidget());
    }
    // Takes up the spare width, so that the controls stay together at the left.
    controlLayout->addStretch();
    layout->addWidget(new SidewaysScrollArea(controlRow));

    m_dataViewsSplit->addWidget(m_table);
    for (ComponentModel* graph : std::as_const(*m_roaster->graphs())) {
        m_graphsSplit->addWidget(graph->newWidget());
    }
    m_dataViewsSplit->addWidget(m_graphsSplit);
    // The only stretch factor in this layout, so added height goes to the table and graphs rather
    // than to the control row.
    layout->addWidget(m_dataViewsSplit, 1);
    return lower;
}

// The numbers act as proportions, as a splitter scales them to the room it has: 400 and 600 in a
// width of 1280 give about 512 and 768. Minimum sizes of the widgets still hold.
void RoastingWindow::setDefaultSizes()
{
    m_centralSplit->setSizes({50, 950});
    m_dataViewsSplit->setSizes({400, 600});

    QList<int> graphSizes;
    for (int i = 0; i < m_graphsSplit->count(); ++i) {
        // The first graph gets the bulk of the height: three graphs share it as 800, 100 and 100,
        // which is 80 percent for the first.
        graphSizes.append(i == 0 ? 800 : 100);
    }
    m_graphsSplit->setSizes(graphSizes);

    QList<int> indicatorSizes;
    const int last = m_indicatorsSplit->count() - 1;
    for (int i = 0; i <= last; ++i) {
        // The empty displays at the ends get 5 and the first indicator 600: three indicators give
        // 5, 600, 200, 200, 5. Without indicators only the two ends remain, 5 each.
        indicatorSizes.append(i == 0 || i == last ? 5 : (i == 1 ? 600 : 200));
    }
    m_indicatorsSplit->setSizes(indicatorSizes);
}

// Keeps a separate layout for each roaster configuration. Windows on the same configuration share
// the group, so the one closed last decides what the next one restores.
QString RoastingWindow::layoutGroup() const
{
    return QStringLiteral("%1/%2").arg(windowSettingsKey(), m_roaster->configurationKey());
}

void RoastingWindow::restoreLayout()
{
    QSettings settings;
    settings.beginGroup(layoutGroup());
    // closeEvent() writes this key together with the others, so its absence means that no layout
    // was saved and the default sizes stand.
    if (!settings.contains(QStringLiteral("centralSplit"))) {
        return;
    }
    m_centralSplit->restoreState(settings.value(QStringLiteral("centralSplit")).toByteArray());
    m_indicatorsSplit->restoreState(
        settings.value(QStringLiteral("indicatorsSplit")).toByteArray());
    m_dataViewsSplit->restoreState(settings.value(QStringLiteral("dataViewsSplit")).toByteArray());
    m_graphsSplit->restoreState(settings.value(QStringLiteral("graphsSplit")).toByteArray());
    if (m_timerDisplay) {
        m_timerDisplay->restoreState(settings.value(QStringLiteral("timerSplit")).toByteArray());
    }
}

void RoastingWindow::setTitle(QString title)
{
    setWindowTitle(title.isEmpty() ? tr("Roasting Window - Marvok") : tr("%1 - Marvok").arg(title));
}

void RoastingWindow::openFile()
{
    const QString name = QFileDialog::getOpenFileName(this, tr("Open Marvok XML file"));
    // The dialog returns an empty name when it is cancelled.
    if (name.isEmpty()) {
        return;
    }
    // QFile tells the size by name before the file is opened, so an oversized one is refused
    // without reading any of it.
    QFile file(name);
    const QString title = QFileInfo(name).fileName();
    // Read on the GUI thread, a profile far larger than any roast writes
    // would stop the window, and a roast being recorded, for seconds.
    if (file.size() > RoastLogReader::maximumDocumentBytes) {
        statusBar()->showMessage(
            tr("\"%1\" is not opened: at %2 MB it is larger than the %3 MB a profile may take.")
                .arg(title)
                .arg(double(file.size()) / MegaByte, 0, 'f', 1)
                .arg(RoastLogReader::maximumDocumentBytes / MegaByte),
            MessageMilliseconds);
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        reportFileFailure(tr("\"%1\" could not be opened: %2").arg(title, file.errorString()));
        return;
    }
    // The outcome describes a finished read, so the local file can be closed right after.
    const RoastLogOutcome outcome = m_roaster->loadBatch(&file, title);
    file.close();
    // The reader has logged why; the window says so beside the profile it
    // now shows, and a profile read whole clears what was said of another.
    const QString told = outcome.message(title);
    if (told.isEmpty()) {
        statusBar()->clearMessage();
    } else {
        statusBar()->showMessage(told, MessageMilliseconds);
    }
}

void RoastingWindow::saveFile()
{
    const QString name = QFileDialog::getSaveFileName(this, tr("Save Marvok XML file"));
    if (name.isEmpty()) {
        return;
    }
    // Written aside and put in place only once complete, so a failed save
    // never leaves a cut-off profile where a good one was.
    QSaveFile file(name);
    if (file.open(QIODevice::WriteOnly)) {
        m_roaster->exportXml(&file);
        // QSaveFile remembers a failed write and then refuses to commit, so errors during the
        // export surface here although exportXml() returns nothing. A failed open or commit falls
        // through to the report below.
        if (file.commit()) {
            return;
        }
    }
    reportFileFailure(
        tr("\"%1\" could not be saved: %2").arg(QFileInfo(name).fileName(), file.errorString()));
}

void RoastingWindow::reportFileFailure(const QString& message)
{
    // Without noquote() the log would put the message in quotes and escape those around the file
    // name.
    qWarning().noquote() << message;
    statusBar()->showMessage(message, MessageMilliseconds);
}

void RoastingWindow::autoScrollTable()
{
    MultiBatchModel* model = m_roaster->batchesModel();
    // The row is asked for when the timer fires, not when the signal came, so after a burst the
    // table goes to the row updated last.
    m_table->scrollTo(model->index(model->lastRowUpdated(), 0),
                      QAbstractItemView::PositionAtCenter);
}

// Widths are stored by column number, so they belong to positions and not to what a column shows.
// Runs again whenever the model reports changed columns.
void RoastingWindow::restoreTableColumnWidths()
{
    QSettings settings;
    settings.beginGroup(layoutGroup() + QStringLiteral("/tableColumnWidths"));
    const int columns = m_roaster->batchesModel()->columnCount();
    for (int column = 0; column < columns; ++column) {
        // A missing entry gives 80, and so does one that is 0 or not a number, because toInt()
        // turns the latter into 0; a stored 120 is used as it is.
        const int width = settings.value(QString::number(column), DefaultColumnWidth).toInt();
        m_table->setColumnWidth(column, width == 0 ? DefaultColumnWidth : width);
    }
}

// Saves the layout before the base class handles the event. The keys must match those in
// restoreLayout().
void RoastingWindow::closeEvent(QCloseEvent* event)
{
    QSettings settings;
    settings.beginGroup(layoutGroup());
    settings.setValue(QStringLiteral("centralSplit"), m_centralSplit->saveState());
    settings.setValue(QStringLiteral("indicatorsSplit"), m_indicatorsSplit->saveState());
    settings.setValue(QStringLiteral("dataViewsSplit"), m_dataViewsSplit->saveState());
    settings.setValue(QStringLiteral("graphsSplit"), m_graphsSplit->saveState());
    if (m_timerDisplay) {
        settings.setValue(QStringLiteral("timerSplit"), m_timerDisplay->saveState());
    }
    // Nested in the layout group, which gives the same path that restoreTableColumnWidths() puts
    // together with a slash.
    settings.beginGroup(QStringLiteral("tableColumnWidths"));
    const int columns = m_roaster->batchesModel()->columnCount();
    for (int column = 0; column < columns; ++column) {
        const int width = m_table->columnWidth(column);
        // A hidden column reports width 0; skipping it keeps the width stored earlier.
        if (width != 0) {
            settings.setValue(QString::number(column), width);
        }
    }
    settings.endGroup();
    settings.endGroup();
    MarvokWindow::closeEvent(event);
}
