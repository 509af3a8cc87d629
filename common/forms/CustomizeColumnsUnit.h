#pragma once
// "Izaberite vidljive kolone": one tick per grid column, ticked when the column is shown.

#include <QDialog>

#include "pelcommon_export.h"

class QListWidget;
class QPushButton;

class PELCOMMON_EXPORT TCustomizeColumnsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TCustomizeColumnsForm(QWidget *parent = nullptr);

    QListWidget *ColumnsCLB = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;
};
