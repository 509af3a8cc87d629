#pragma once
// The small window shown while a register page loads: it keeps the application painting, blocks
// every other window (so nothing else starts meanwhile) and offers "Otkaži", which ends the
// request at once.

#include <QDialog>
#include <QElapsedTimer>

class QPushButton;

namespace partner {

class TRegisterWaitForm : public QDialog
{
    Q_OBJECT
public:
    explicit TRegisterWaitForm(QWidget *parent = nullptr);

    // The register client's wait callback: shows the window once a page takes longer than a
    // moment, lets pending events run and answers whether "Otkaži" was pressed.
    bool Pump();
    bool Cancelled() const { return m_cancelled; }

    QPushButton *CancelButton = nullptr;

protected:
    void reject() override;

private:
    bool m_cancelled = false;
    QElapsedTimer m_since;
};

} // namespace partner
