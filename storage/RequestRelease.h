#ifndef REQUESTRELEASE_H
#define REQUESTRELEASE_H

class RequestInfo;

// Deletes a request once its reply has been delivered in the request's own
// thread and the storage thread has left the emission of that reply. Freeing a request on the arrival of
// its reply alone could free it while the storage thread is still inside
// requestFinished, so the release is queued in the emitting thread first.
// Call it before sending; the request then belongs to no one else.
void releaseAfterReply(RequestInfo* request);

#endif
