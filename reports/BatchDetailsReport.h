#ifndef BATCHDETAILSREPORT_H
#define BATCHDETAILSREPORT_H

#include "reports/ReportWindow.h"

class BatchDetailsRequest;
class QLabel;
class QPushButton;
class QUrl;

// One saved batch in full, from a link of the Batch Log. Its stored
// profile can be saved as a file or loaded as the reference of the first
// open roasting window.
class BatchDetailsReport : public ReportWindow
{
    Q_OBJECT

public:
    explicit BatchDetailsReport(const QUrl& link);

private:
    void showReply();
    void saveProfile();
    void loadAsRoastingPlan();

    BatchDetailsRequest* m_request;
    QAction* m_saveAction;
    QPushButton* m_loadButton;
    QLabel* m_status;
};

#endif
