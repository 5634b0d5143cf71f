#ifndef REQUESTTYPE_H
#define REQUESTTYPE_H

#include <QtGlobal>

// The kind of a storage request. It travels only inside its RequestInfo.
enum RequestType : qint32 {
    Request_None = 0,
    Request_ConnectionTest = 1,
    Request_CustomQueries = 2,
    Request_NewBatchData = 3,
    Request_SaveBatch = 4,
    Request_LoadProfile = 5,
    Request_ProductionSummary = 6,
    Request_Delegated = 7
};

#endif
