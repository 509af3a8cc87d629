#pragma once
// The modal record editor every detail form derives from: a page control with the page
// "Opšte" and, at the bottom, "&Otkaži" (Escape), "&Primeni" and "&U redu" (Enter). The three
// actions do nothing here: the subclass binds them. Closing the form deletes it, so detail forms
// are created with new and not touched after ShowModal returns.

#include <QDialog>
#include <QList>

#include <memory>

#include "pelcommon_export.h"

class QAction;
class QPushButton;
class QTabWidget;

class PELCOMMON_EXPORT TCustomDetailForm : public QDialog
{
    Q_OBJECT
public:
    explicit TCustomDetailForm(QWidget *parent = nullptr);
    ~TCustomDetailForm() override;

    // Shows the form modally; answers the modal result. Subclasses prepare their data around it.
    virtual int ShowModal();

    QList<QAction *> ActionList() const { return m_actions; }

    QTabWidget *PageControl = nullptr;
    QWidget *GeneralTS = nullptr;
    QWidget *BottomPanel = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *ApplyButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QAction *CustomOK = nullptr;
    QAction *CustomApply = nullptr;
    QAction *CustomCancel = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    QList<QAction *> m_actions;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
