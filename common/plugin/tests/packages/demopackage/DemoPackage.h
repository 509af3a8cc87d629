#pragma once
// The demonstration package: a module built only on the shared bases, for tests and for trying
// the console. Its records are a small in-memory list of articles (id, code, name, price).

#include <QCheckBox>
#include <QLineEdit>

#include "forms/CustomDetailUnit.h"
#include "forms/CustomNavigatorUnit.h"
#include "forms/CustomViewerUnit.h"
#include "plugin/PelBaseSnapin.h"
#include "platform/MemTable.h"

namespace demo {

inline constexpr int DemoSnapinType = 9100;

// The module's data: one table, a filter from the search panel and one option.
class TDemoDM
{
public:
    TDemoDM();
    pel::MemTable DemoZQ;
    bool ShowPrices = true;
    QString Condition; // what the search panel last asked for, in words
};

TDemoDM &DemoDM();

class TDemoViewerForm : public TCustomViewerForm
{
    Q_OBJECT
public:
    explicit TDemoViewerForm(QWidget *parent = nullptr);
    void DBGDblClick() override;
    void DemoNewExecute();
    void DemoOpenExecute();

    QAction *DemoNew = nullptr;
    QAction *DemoOpen = nullptr;
};

class TDemoNavigatorForm : public TCustomNavigatorForm
{
    Q_OBJECT
public:
    explicit TDemoNavigatorForm(QWidget *parent = nullptr);
    QString ParseSQL() override;
    void FindButtonClick() override;
};

class TDemoDetailForm : public TCustomDetailForm
{
    Q_OBJECT
public:
    explicit TDemoDetailForm(QWidget *parent = nullptr);
    int ShowModal() override;

    QLineEdit *CodeEdit = nullptr;
    QLineEdit *NameEdit = nullptr;
    QLineEdit *PriceEdit = nullptr;

private:
    bool Store();
};

class TDemoOptionsFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TDemoOptionsFrame(QWidget *parent = nullptr);
    QCheckBox *ShowPricesCB = nullptr;
};

} // namespace demo
