/*
 * Fills a status bar with a row of framed labels and keeps them in a list by index. The text and
 * width calls go through panel(), whose null answer for a bad index turns them into no-ops or an
 * empty text.
 */
#include "forms/StatusBar.h"

namespace pel {

StatusBar::StatusBar(QWidget *parent, int panelCount) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar"));
    setSizeGripEnabled(false);
    for (int i = 0; i < panelCount; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setMinimumWidth(60);
        // The free-text panel takes the room that is left.
        addWidget(label, i == 0 ? 1 : 0);
        m_panels.append(label);
    }
}

QLabel *StatusBar::panel(int index) const
{
    // This is the single range check; negative indexes are caught here too.
    return index >= 0 && index < m_panels.size() ? m_panels.at(index) : nullptr;
}

void StatusBar::setPanelText(int index, const QString &text)
{
    if (QLabel *p = panel(index))
        p->setText(text);
}

QString StatusBar::panelText(int index) const
{
    const QLabel *p = panel(index);
    return p ? p->text() : QString();
}

void StatusBar::setPanelWidth(int index, int width)
{
    // A fixed width replaces the minimum of 60 set in the constructor, so narrower panels are
    // possible.
    if (QLabel *p = panel(index))
        p->setFixedWidth(width);
}

} // namespace pel
