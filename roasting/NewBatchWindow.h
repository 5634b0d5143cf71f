#ifndef NEWBATCHWINDOW_H
#define NEWBATCHWINDOW_H

#include "roasting/RoastedItemModel.h"
#include "storage/RequestResult.h"
#include "storage/RequestType.h"
#include "widgets/MarvokWindow.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

class Batch;
class DeleteButtonDelegate;
class GreenItemDelegate;
class GreenSelectionModel;
class NewBatchDataLoader;
class NumericEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class QTextEdit;
class RequestInfo;
class Roaster;

// Records one batch for the database: the roasted item, its green coffees
// and weights, the roasted weight, notes, approval and the profile that the
// roaster hands over when the batch ends.
class NewBatchWindow : public MarvokWindow
{
    Q_OBJECT
    Q_PROPERTY(QString timestamp READ timestamp WRITE setTimestamp NOTIFY timestampChanged)

public:
    NewBatchWindow();
    ~NewBatchWindow() override;

    void setRoaster(Roaster* roaster);
    Roaster* roaster() const;
    // The window has received a batch that is not stored yet.
    bool holdsUnsavedBatch() const;
    QString timestamp() const;

signals:
    void timestampChanged(QString timestamp);

public slots:
    void setTimestamp(QString t);
    void setBatchData(Batch* batch);
    // The finished batch as a roast-log document and its duration.
    void setProfile(const QByteArray& profile, qint64 durationMilliseconds);
    void saveFile();
    void setTitle();
    void saveBatch();
    void appendNote(QString note);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Empty when the window holds everything a save needs; otherwise what is
    // still missing, as the window shows it.
    QString missingInput() const;
    bool holdsBatch() const;
    void buildMenus();
    QTableView* buildGreenTable();
    void newBatchDataReceived(const RequestResult& result);
    void newBatchDataFailed(const RequestResult& result);
    void itemChosen(int row);
    void loadProfile();
    void profileReceived(const RequestResult& result, const QString& item);
    void noProfile();
    void registerWithRoaster();
    void registerOnceIdle(bool recording);
    void unregisterFromRoaster();
    void saveFinished(const RequestResult& result);
    void storeColumnWidths();
    void updateLoss();
    void showMessage(const QString& text);
    QString currentItemText(RoastedItemModel::Column column) const;
    RequestInfo* sendRequest(RequestType type, const QList<QVariant>& arguments);

    QPointer<Roaster> m_roaster;
    QComboBox* m_itemChooser;
    RoastedItemModel* m_items;
    GreenSelectionModel* m_green;
    NumericEdit* m_roastedWeight;
    QTextEdit* m_notes;
    QCheckBox* m_approval;
    QCheckBox* m_plan;
    QString m_timestamp;
    QString m_duration;
    QByteArray m_profile;

    qint64 m_durationMilliseconds = -1;
    GreenItemDelegate* m_greenDelegate;
    DeleteButtonDelegate* m_deleteDelegate;
    NewBatchDataLoader* m_loader;
    QTableView* m_greenTable = nullptr;
    QLabel* m_greenTotal = nullptr;
    QLabel* m_loss = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_loadProfileButton = nullptr;
    QPushButton* m_noProfileButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_reloadButton = nullptr;
    bool m_loadFailed = false;
    bool m_saving = false;
    bool m_saved = false;
};

#endif
