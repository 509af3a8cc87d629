#pragma once
// The question behind GetCodeOrBarcode: are products recognised by code or by barcode?

#include <QDialog>

#include "forms/SmallDialogs.h"
#include "pelcommon_export.h"

class QLabel;
class QPushButton;

class PELCOMMON_EXPORT TCodeBarcodeForm : public QDialog
{
    Q_OBJECT
public:
    explicit TCodeBarcodeForm(QWidget *parent = nullptr);

    TCodeOrBarcode Choice() const { return m_choice; }

    QLabel *QuestionLabel = nullptr;
    QPushButton *CodeButton = nullptr;
    QPushButton *BarcodeButton = nullptr;

private:
    TCodeOrBarcode m_choice = cbCode;
};
