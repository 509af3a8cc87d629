#pragma once

#include "platform/DataSet.h"

namespace document {

// Walks the items with the grid held still; a walk that ends early leaves the item it stopped
// on current, a finished one goes back to the first item.
class ItemWalk
{
public:
    explicit ItemWalk(pel::DataSet &Items) : m_items(Items) { m_items.disableControls(); }
    ~ItemWalk()
    {
        if (!m_stopped)
            m_items.first();
        m_items.enableControls();
    }
    ItemWalk(const ItemWalk &) = delete;
    ItemWalk &operator=(const ItemWalk &) = delete;
    void stopHere() { m_stopped = true; }

private:
    pel::DataSet &m_items;
    bool m_stopped = false;
};

} // namespace document
