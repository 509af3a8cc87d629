/*
 * Counts references atomically and answers only IInterface itself, leaving other IIDs to
 * subclasses.
 */
#include "plugin/Interface.h"

bool TInterfacedObject::QueryInterface(const TGUID &IID, void **Obj)
{
    if (IID == IInterface::IID)
        return pel::provide<IInterface>(this, Obj);
    *Obj = nullptr;
    return false;
}

int TInterfacedObject::AddRef()
{
    return ++m_refCount;
}

int TInterfacedObject::Release()
{
    const int n = --m_refCount;
    // The local n stays readable after the delete frees the member.
    if (n == 0)
        delete this;
    return n;
}

TInterfacedObject::~TInterfacedObject() = default;
