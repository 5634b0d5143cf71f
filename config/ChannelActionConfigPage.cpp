/*
 * Lays out a page on which a combo box chooses between two forms, one for a timer and one for a
 * note. Both forms exist from the start, each with its own fields, so switching the kind keeps
 * what was typed in the other.
 */
#include "config/ChannelActionConfigPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

ChannelActionConfigPage::ChannelActionConfigPage()
    : m_kind(new QComboBox)
    , m_rangeName(new QLineEdit)
    , m_fromStart(new QCheckBox(tr("From Start")))
    , m_toEnd(new QCheckBox(tr("To End")))
    , m_timerLower(new QDoubleSpinBox)
    , m_timerUpper(new QDoubleSpinBox)
    , m_noteText(new QLineEdit)
    , m_noteLower(new QDoubleSpinBox)
    , m_noteUpper(new QDoubleSpinBox)
{
    // The order of these items has to match the order in which the forms join the stack below,
    // because the combo box index is used directly as the page index: 0 shows the timer form, 1
    // the note form.
    m_kind->addItem(tr("Timer"));
    m_kind->addItem(tr("Note"));

    auto* timerForm = new QWidget;
    auto* timer = new QFormLayout(timerForm);
    // Without its default margins the form's first row starts level with the top-aligned combo box
    // beside it.
    timer->setContentsMargins(0, 0, 0, 0);
    timer->addRow(tr("Range Name:"), m_rangeName);
    timer->addRow(m_fromStart);
    timer->addRow(m_toEnd);
    timer->addRow(tr("Lower Value:"), m_timerLower);
    timer->addRow(tr("Upper Value"), m_timerUpper);

    auto* noteForm = new QWidget;
    auto* note = new QFormLayout(noteForm);
    note->setContentsMargins(0, 0, 0, 0);
    note->addRow(tr("Note Text:"), m_noteText);
    note->addRow(tr("Lower Value:"), m_noteLower);
    note->addRow(tr("Upper Value:"), m_noteUpper);

    auto* forms = new QStackedLayout;
    forms->addWidget(timerForm);
    forms->addWidget(noteForm);
    connect(m_kind, &QComboBox::currentIndexChanged, forms, &QStackedLayout::setCurrentIndex);

    auto* row = new QHBoxLayout;
    row->addWidget(m_kind, 0, Qt::AlignTop);
    row->addLayout(forms);
    row->addWidget(new QPushButton(tr("Create Action")), 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    // The stretch takes up spare height, keeping the row at the top of the page.
    layout->addStretch();
}

void ChannelActionConfigPage::setKey(const QString& group)
{
    m_group = group;
}

void ChannelActionConfigPage::saveSettings()
{
    // Actions are not stored yet.
}
