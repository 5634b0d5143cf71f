#ifndef CHANGEITEMACTIVATIONREQUEST_H
#define CHANGEITEMACTIVATIONREQUEST_H

#include "office/OfficeRequest.h"

// Makes a roasted item current (offered for new batches) or takes it off
// that list.
class ChangeItemActivationRequest : public OfficeRequest
{
    Q_OBJECT

public:
    ChangeItemActivationRequest();

    void setItem(int item);
    void setActive(bool active);
    void usePsqlConnection(QSqlDatabase& database) override;

    bool changed() const;

private:
    int m_item = 0;
    bool m_active = false;
    bool m_changed = false;
};

#endif
