#include "forms/CustomizeColumnsUnit.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TCustomizeColumnsForm::TCustomizeColumnsForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CustomizeColumnsForm"));
    setWindowTitle(QStringLiteral("Izaberite vidljive kolone"));
    auto *layout = new QVBoxLayout(this);
    ColumnsCLB = new QListWidget(this);
    ColumnsCLB->setObjectName(QStringLiteral("ColumnsCLB"));
    layout->addWidget(ColumnsCLB, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKButton = new QPushButton(QStringLiteral("&U redu"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Otkaži"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}
