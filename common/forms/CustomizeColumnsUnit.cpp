/*
 * Builds the dialog with a column list and an OK/Cancel row. The list starts empty and OK merely
 * accepts, so the caller fills ColumnsCLB and reads it afterwards.
 */
#include "forms/CustomizeColumnsUnit.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/DialogButtons.h"

TCustomizeColumnsForm::TCustomizeColumnsForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CustomizeColumnsForm"));
    setWindowTitle(QStringLiteral("Izaberite vidljive kolone"));
    auto *layout = new QVBoxLayout(this);
    ColumnsCLB = new QListWidget(this);
    ColumnsCLB->setObjectName(QStringLiteral("ColumnsCLB"));
    layout->addWidget(ColumnsCLB, 1);
    // Must precede the connections, which need both button pointers set.
    pel::AddOkCancelRow(this, layout, OKButton, CancelButton);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}
