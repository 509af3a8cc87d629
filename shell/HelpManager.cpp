/*
 * Keeps the help viewers in registration order and passes a request to the first one that accepts
 * it. Requests loop over a copy of the list, because a viewer may call back into ViewerShutDown
 * and change m_viewers meanwhile.
 */
#include "HelpManager.h"

namespace shell {

bool THelpManager::QueryInterface(const TGUID &IID, void **Obj)
{
    if (IID == IHelpManager::IID)
        return pel::provide<IHelpManager>(this, Obj);
    return TInterfacedObject::QueryInterface(IID, Obj);
}

void THelpManager::ViewerShutDown(int ViewerID)
{
    for (int i = 0; i < m_viewers.size(); ++i)
        if (m_viewers.at(i).id == ViewerID) {
            m_viewers.removeAt(i);
            return;
        }
}

int THelpManager::RegisterViewer(const pel::IntfPtr<IHelpViewer> &Viewer)
{
    // Ids count up and are not reused, so a late ViewerShutDown cannot remove a newer viewer.
    const int id = m_nextId++;
    m_viewers.append({id, Viewer});
    // The entry is stored first, so a callback made from NotifyID already finds it.
    Viewer->NotifyID(id);
    return id;
}

void THelpManager::ShutDownViewers()
{
    // A viewer may call ViewerShutDown from ShutDown, so work on a copy.
    const QList<Entry> viewers = m_viewers;
    // Once the list is empty, a ViewerShutDown made from ShutDown finds nothing to remove.
    m_viewers.clear();
    for (const Entry &e : viewers)
        e.viewer->ShutDown();
}

bool THelpManager::ShowTableOfContents()
{
    const QList<Entry> viewers = m_viewers;
    for (const Entry &e : viewers)
        if (e.viewer->CanShowTableOfContents()) {
            e.viewer->ShowTableOfContents();
            return true;
        }
    return false;
}

bool THelpManager::ShowContext(int ContextID)
{
    const QList<Entry> viewers = m_viewers;
    for (const Entry &e : viewers)
        if (e.viewer->UnderstandsContext(ContextID, m_helpFile)) {
            e.viewer->DisplayHelpByContext(ContextID, m_helpFile);
            return true;
        }
    return false;
}

} // namespace shell
