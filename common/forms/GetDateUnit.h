#pragma once
// The date (and date-and-time) prompt behind GetDate and GetDateTime.

#include <QDateTime>
#include <QDialog>

#include "pelcommon_export.h"

class QCalendarWidget;
class QPushButton;
class QTimeEdit;

class PELCOMMON_EXPORT TGetDateForm : public QDialog
{
    Q_OBJECT
public:
    explicit TGetDateForm(bool WithTime, QWidget *parent = nullptr);

    // Opens the calendar (and time field) on Value; a value not after 31.12.1899 means now.
    void SetValue(const QDateTime &Value);
    QDate SelectedDate() const;
    QDateTime SelectedDateTime() const;

    QCalendarWidget *MonthCalendar = nullptr;
    QTimeEdit *TimeEdit = nullptr;
    QPushButton *PrevYearButton = nullptr;
    QPushButton *NextYearButton = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;
};
