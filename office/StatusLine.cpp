/*
 * Shows one message at a time, beside a Reload button that showLoadFailure reveals and that
 * showMessage or a click hides again.
 */
#include "office/StatusLine.h"

#include "widgets/WrappingLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

StatusLine::StatusLine(QWidget* parent)
    : QWidget(parent)
    , m_text(new WrappingLabel)
    , m_reload(new QPushButton(tr("Reload")))
{
    m_reload->hide();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_reload);
    connect(m_reload, &QPushButton::clicked, this, [this] {
        // Hidden before the signal goes out: a receiver whose load fails at once calls
        // showLoadFailure during the emit, and hiding afterwards would remove its button.
        m_reload->hide();
        emit reloadRequested();
    });
}

QString StatusLine::text() const
{
    return m_text->text();
}

void StatusLine::showMessage(const QString& text)
{
    m_text->setText(text);
    m_reload->hide();
}

void StatusLine::showLoadFailure(const QString& text)
{
    m_text->setText(text);
    m_reload->show();
}
