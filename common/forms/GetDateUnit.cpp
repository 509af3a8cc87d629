/*
 * Shows a calendar with year buttons and an optional time field, and wraps it in two modal
 * prompts. GetDate() and GetDateTime() load the caller's value through SetValue(), run the dialog
 * and write the result back only after it was accepted. An unset date opens on the current moment.
 */
#include "forms/GetDateUnit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "forms/DialogButtons.h"
#include "forms/SmallDialogs.h"

namespace {
// Delphi's day 1 is 31.12.1899: a value on or before it counts as "no date".
bool isUnset(const QDate &d)
{
    // So 31.12.1899 is unset, while 1.1.1900 is a real date.
    return !d.isValid() || d <= QDate(1899, 12, 31);
}
} // namespace

TGetDateForm::TGetDateForm(bool WithTime, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GetDateForm"));
    setWindowTitle(QStringLiteral("Izaberite datum"));
    auto *layout = new QVBoxLayout(this);

    auto *yearRow = new QHBoxLayout;
    PrevYearButton = new QPushButton(QStringLiteral("<"), this);
    PrevYearButton->setObjectName(QStringLiteral("PrevYearButton"));
    PrevYearButton->setAutoDefault(false);
    NextYearButton = new QPushButton(QStringLiteral(">"), this);
    NextYearButton->setObjectName(QStringLiteral("NextYearButton"));
    NextYearButton->setAutoDefault(false);
    yearRow->addWidget(PrevYearButton);
    yearRow->addStretch(1);
    yearRow->addWidget(NextYearButton);
    layout->addLayout(yearRow);

    MonthCalendar = new QCalendarWidget(this);
    MonthCalendar->setObjectName(QStringLiteral("MonthCalendar"));
    MonthCalendar->setFirstDayOfWeek(Qt::Monday);
    MonthCalendar->setGridVisible(true);
    layout->addWidget(MonthCalendar);

    TimeEdit = new QTimeEdit(this);
    TimeEdit->setObjectName(QStringLiteral("TimeEdit"));
    TimeEdit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    // The field exists even when hidden, so SetValue() and SelectedDateTime() can use it without a
    // check.
    TimeEdit->setVisible(WithTime);
    layout->addWidget(TimeEdit);

    pel::AddOkCancelRow(this, layout, OKButton, CancelButton);

    // addYears() keeps the date valid: one year back from 29.2.2024 is 28.2.2023.
    connect(PrevYearButton, &QPushButton::clicked, this,
            [this] { MonthCalendar->setSelectedDate(MonthCalendar->selectedDate().addYears(-1)); });
    connect(NextYearButton, &QPushButton::clicked, this,
            [this] { MonthCalendar->setSelectedDate(MonthCalendar->selectedDate().addYears(1)); });
    // Keeps the visible month on the selected day, also when a year button moved it.
    connect(MonthCalendar, &QCalendarWidget::selectionChanged, this, [this] {
        const QDate d = MonthCalendar->selectedDate();
        MonthCalendar->setCurrentPage(d.year(), d.month());
    });
    // Double-clicking a day, or pressing Enter on it, accepts the dialog without the OK button.
    connect(MonthCalendar, &QCalendarWidget::activated, this, &QDialog::accept);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // A null value means now, so the form is usable even if the caller sets nothing.
    SetValue({});
}

void TGetDateForm::SetValue(const QDateTime &Value)
{
    // The test looks at the date alone; an unset date also replaces the time with the current one.
    const QDateTime v = isUnset(Value.date()) ? QDateTime::currentDateTime() : Value;
    MonthCalendar->setSelectedDate(v.date());
    MonthCalendar->setCurrentPage(v.date().year(), v.date().month());
    TimeEdit->setTime(v.time());
}

QDate TGetDateForm::SelectedDate() const
{
    return MonthCalendar->selectedDate();
}

QDateTime TGetDateForm::SelectedDateTime() const
{
    return QDateTime(MonthCalendar->selectedDate(), TimeEdit->time());
}

bool GetDate(QDate &Date)
{
    TGetDateForm form(false, QApplication::activeWindow());
    // The time is hidden here, so the start of the day serves as a filler and SelectedDate() later
    // leaves it out.
    form.SetValue(isUnset(Date) ? QDateTime() : Date.startOfDay());
    if (form.exec() != QDialog::Accepted)
        return false;
    Date = form.SelectedDate();
    return true;
}

bool GetDateTime(QDateTime &DateTime)
{
    TGetDateForm form(true, QApplication::activeWindow());
    form.SetValue(DateTime);
    if (form.exec() != QDialog::Accepted)
        return false;
    // Reached only after OK; on cancel the caller's value stays as it was.
    DateTime = form.SelectedDateTime();
    return true;
}
