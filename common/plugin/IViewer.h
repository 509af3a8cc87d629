#pragma once
// A module's list view, handed out by its snap-in object through QueryInterface.

#include <QList>

#include "plugin/Interface.h"

class QAction;
class QToolBar;
class ISnapin;

class IViewer : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{308DC058-773F-4EB7-A04E-6772C8A35D60}");

    // The viewer's actions (lent), merged by the console into its "Modul" menu while the viewer
    // is current; empty when the viewer has none.
    virtual QList<QAction *> GetActionList() = 0;
    // The snap-in type this viewer serves.
    virtual int GetSnapinType() = 0;
    // The viewer's tool bar (lent), placed by the console into its tool-bar band; may be nullptr.
    virtual QToolBar *GetToolBar() = 0;
    // Disables the viewer's commands and hides its frame; called when another snap-in becomes
    // current.
    virtual void Hide() = 0;
    // Prepares the module for showing; on first use it connects the module to the database and
    // loads its options. Called on every activation, before Show.
    virtual void Load(const pel::IntfPtr<ISnapin> &Snapin) = 0;
    // Sets the frame's size (width first, then height).
    virtual void SetClientSize(int Width, int Height) = 0;
    // Enables the viewer's commands and shows its frame in front.
    virtual void Show() = 0;
};
