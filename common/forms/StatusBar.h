#pragma once
// A status bar divided into panels addressed by index, as the console's bar is: 0 free text,
// 1 connection, 2 user, 3 record count. The console may replace what a panel shows (the
// connection and user panels draw an icon); modules only write texts.

#include <QLabel>
#include <QList>
#include <QStatusBar>

#include "pelcommon_export.h"

namespace pel {

class PELCOMMON_EXPORT StatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit StatusBar(QWidget *parent = nullptr, int panelCount = 4);

    int panelCount() const { return m_panels.size(); }
    // The panel's label (owned by the bar); nullptr for an index out of range.
    QLabel *panel(int index) const;
    // Writes a panel's text; an index out of range is ignored.
    void setPanelText(int index, const QString &text);
    QString panelText(int index) const;
    void setPanelWidth(int index, int width);

private:
    QList<QLabel *> m_panels;
};

} // namespace pel
