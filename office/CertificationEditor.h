#ifndef CERTIFICATIONEDITOR_H
#define CERTIFICATIONEDITOR_H

#include <QDialog>
#include <QString>

// Edits the name of one certification of a purchased coffee.
class CertificationEditor : public QDialog
{
    Q_OBJECT

public:
    explicit CertificationEditor(const QString& name);

signals:
    void itemAccepted(QString name);
};

#endif
