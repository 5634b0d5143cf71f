/*
 * Holds a column's name, index, colour and import flag and announces their changes. It stores no
 * readings itself, so its data methods answer as an empty column would.
 */
#include "batch/BatchColumn.h"

namespace {
// Registered on first use rather than by a static initializer, which a static
// library may drop when nothing else in its object file is referenced.
void registerBatchTypes()
{
    // The first call runs the registration and later ones skip it. Queued connections need these
    // types registered to carry them.
    static const bool registered = [] {
        qRegisterMetaType<Note>("Note");
        qRegisterMetaType<QList<Note>>("QList<Note>");
        qRegisterMetaType<SeriesType>("SeriesType");
        return true;
    }();
    Q_UNUSED(registered);
}
}

BatchColumn::BatchColumn(const QString& name)
    : m_name(name)
{
    registerBatchTypes();
}

QVariant BatchColumn::value(qint64 time) const
{
    Q_UNUSED(time);
    return QVariant();
}

qint64 BatchColumn::maxTime() const
{
    // Also the end of a column whose only reading is at 0; value(0) tells the two apart, being
    // invalid here.
    return 0;
}

QList<Note> BatchColumn::notes() const
{
    return QList<Note>();
}

SeriesType BatchColumn::type() const
{
    return Series_None;
}

void BatchColumn::clear() { }

QString BatchColumn::name() const
{
    return m_name;
}

int BatchColumn::columnIndex() const
{
    return m_columnIndex;
}

QColor BatchColumn::color() const
{
    return m_color;
}

bool BatchColumn::importing() const
{
    return m_importing;
}

void BatchColumn::beginImport()
{
    // Set before the signal, so receivers that ask importing() see the new state. Calls are not
    // counted: one endImport() ends any number of begins.
    m_importing = true;
    emit importingChanged(true);
}

void BatchColumn::endImport()
{
    m_importing = false;
    emit importingChanged(false);
}

void BatchColumn::setName(const QString& n)
{
    // An unchanged name neither marks a revision nor emits, which also stops two objects from
    // updating each other endlessly.
    if (n == m_name) {
        return;
    }
    m_name = n;
    markRevised();
    emit nameChanged(m_name);
}

void BatchColumn::setColumnIndex(int i)
{
    if (i == m_columnIndex) {
        return;
    }
    // Unlike a new name or colour, a new index does not call markRevised().
    m_columnIndex = i;
    emit columnIndexChanged(m_columnIndex);
}

void BatchColumn::setColor(const QColor& c)
{
    if (c == m_color) {
        return;
    }
    m_color = c;
    markRevised();
    emit colorChanged(m_color);
}
