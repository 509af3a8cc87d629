/*
 * Asks a two-button question and turns the answer into a TCodeOrBarcode. Both buttons store their
 * choice before accept ends the modal loop, and GetCodeOrBarcode reads it from the form while that
 * is still alive. Closing the dialog without a button yields cbCode, the same answer as the
 * default button.
 */
#include "forms/CodeBarcodeUnit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TCodeBarcodeForm::TCodeBarcodeForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CodeBarcodeForm"));
    setWindowTitle(QStringLiteral("Kod ili barkod"));
    auto *layout = new QVBoxLayout(this);
    QuestionLabel = new QLabel(QStringLiteral("Šta koristite za prepoznavanje proizvoda?"), this);
    QuestionLabel->setObjectName(QStringLiteral("QuestionLabel"));
    layout->addWidget(QuestionLabel);
    auto *buttons = new QHBoxLayout;
    CodeButton = new QPushButton(QStringLiteral("&Kod"), this);
    CodeButton->setObjectName(QStringLiteral("CodeButton"));
    CodeButton->setDefault(true);
    BarcodeButton = new QPushButton(QStringLiteral("&Barkod"), this);
    BarcodeButton->setObjectName(QStringLiteral("BarcodeButton"));
    // With auto-default off, Enter picks the default button "Kod" even while this one has the
    // focus.
    BarcodeButton->setAutoDefault(false);
    buttons->addWidget(CodeButton);
    buttons->addWidget(BarcodeButton);
    layout->addLayout(buttons);
    connect(CodeButton, &QPushButton::clicked, this, [this] {
        m_choice = cbCode;
        accept();
    });
    connect(BarcodeButton, &QPushButton::clicked, this, [this] {
        m_choice = cbBarcode;
        accept();
    });
}

TCodeOrBarcode GetCodeOrBarcode()
{
    TCodeBarcodeForm form(QApplication::activeWindow());
    return form.exec() == QDialog::Accepted ? form.Choice() : cbCode;
}
