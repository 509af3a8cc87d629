#pragma once
// The application's help manager: the help module's viewer registers here at start, and the
// console's "Sadržaj" (F1) asks the registered viewers for the table of contents.

#include <QList>
#include <QPointer>
#include <QWidget>

#include "plugin/HelpManager.h"

namespace shell {

class THelpManager : public TInterfacedObject, public IHelpManager
{
public:
    bool QueryInterface(const TGUID &IID, void **Obj) override;

    QWidget *GetHandle() override { return m_window; }
    QString GetHelpFile() override { return m_helpFile; }
    void ViewerShutDown(int ViewerID) override;

    // Registers a viewer, tells it its number and keeps a reference to it.
    int RegisterViewer(const pel::IntfPtr<IHelpViewer> &Viewer);
    // Asks every viewer to let go of the manager and forgets them (console shutdown).
    void ShutDownViewers();
    // The table of contents of the first viewer that can show one; false when none can.
    bool ShowTableOfContents();
    // The topic of a context number, shown by the first viewer that knows it.
    bool ShowContext(int ContextID);
    int ViewerCount() const { return m_viewers.size(); }

    void SetWindow(QWidget *Window) { m_window = Window; }
    void SetHelpFile(const QString &File) { m_helpFile = File; }

private:
    struct Entry
    {
        int id;
        pel::IntfPtr<IHelpViewer> viewer;
    };
    QList<Entry> m_viewers;
    int m_nextId = 1;
    QPointer<QWidget> m_window;
    QString m_helpFile;
};

} // namespace shell
