#pragma once
// The reference-counted interface base of the plug-in contract.
//
// Every interface that crosses a package boundary is an abstract class deriving virtually from
// IInterface and carrying its GUID as the static member IID. Objects start with a count of 0
// and delete themselves when the last reference is released, so the object is always destroyed
// by the library that created it (its virtual destructor lives there). A package may be unloaded
// only after every object it created has gone.
//
// QueryInterface hands out exactly the requested interface pointer through a void* and adds a
// reference for the caller; read it back as that interface type only.

#include <QByteArray>
#include <QHashFunctions>
#include <QString>

#include <atomic>
#include <cstdint>
#include <utility>

#include "pelcommon_export.h"

struct TGUID
{
    std::uint32_t D1 = 0;
    std::uint16_t D2 = 0;
    std::uint16_t D3 = 0;
    std::uint8_t D4[8] = {};

    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; a malformed literal does not compile.
    static consteval TGUID fromString(const char (&s)[39])
    {
        TGUID g;
        if (s[0] != '{' || s[9] != '-' || s[14] != '-' || s[19] != '-' || s[24] != '-' || s[37] != '}')
            throw "malformed GUID";
        g.D1 = static_cast<std::uint32_t>(hex(s, 1, 8));
        g.D2 = static_cast<std::uint16_t>(hex(s, 10, 4));
        g.D3 = static_cast<std::uint16_t>(hex(s, 15, 4));
        g.D4[0] = static_cast<std::uint8_t>(hex(s, 20, 2));
        g.D4[1] = static_cast<std::uint8_t>(hex(s, 22, 2));
        for (int i = 0; i < 6; ++i)
            g.D4[2 + i] = static_cast<std::uint8_t>(hex(s, 25 + 2 * i, 2));
        return g;
    }

    friend constexpr bool operator==(const TGUID &a, const TGUID &b)
    {
        if (a.D1 != b.D1 || a.D2 != b.D2 || a.D3 != b.D3)
            return false;
        for (int i = 0; i < 8; ++i)
            if (a.D4[i] != b.D4[i])
                return false;
        return true;
    }

    // The registry form, upper case with braces.
    QString toString() const
    {
        return QString::asprintf("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", D1, D2, D3,
                                 D4[0], D4[1], D4[2], D4[3], D4[4], D4[5], D4[6], D4[7]);
    }

private:
    static consteval std::uint64_t hex(const char *s, int from, int count)
    {
        std::uint64_t v = 0;
        for (int i = from; i < from + count; ++i) {
            const char c = s[i];
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else
                throw "malformed GUID";
            v = v * 16 + static_cast<std::uint64_t>(d);
        }
        return v;
    }
};

inline size_t qHash(const TGUID &g, size_t seed = 0)
{
    return qHashMulti(seed, g.D1, g.D2, g.D3, QByteArrayView(reinterpret_cast<const char *>(g.D4), 8));
}

// The base of every interface.
class IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{00000000-0000-0000-C000-000000000046}");

    // Sets *Obj to the interface named by IID (already AddRef'ed for the caller) and answers
    // true, or sets *Obj to nullptr and answers false.
    virtual bool QueryInterface(const TGUID &IID, void **Obj) = 0;
    // Adds a reference; answers the new count.
    virtual int AddRef() = 0;
    // Drops a reference; the object deletes itself at 0. Answers the new count.
    virtual int Release() = 0;

protected:
    virtual ~IInterface() = default;
};

namespace pel {

// An owning reference to an interface: AddRef on copy, Release on destruction. Constructing
// from a raw pointer adds a reference (a fresh object's count goes 0 -> 1); adopt() takes over
// a reference the caller already holds (what an out-parameter entry hands out).
template<class T>
class IntfPtr
{
public:
    IntfPtr() = default;
    IntfPtr(std::nullptr_t) {}
    IntfPtr(T *p) : m_p(p)
    {
        if (m_p)
            m_p->AddRef();
    }
    IntfPtr(const IntfPtr &o) : IntfPtr(o.m_p) {}
    IntfPtr(IntfPtr &&o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    template<class U, class = std::enable_if_t<std::is_convertible_v<U *, T *>>>
    IntfPtr(const IntfPtr<U> &o) : IntfPtr(static_cast<T *>(o.get()))
    {
    }
    ~IntfPtr() { reset(); }

    IntfPtr &operator=(IntfPtr o) noexcept
    {
        std::swap(m_p, o.m_p);
        return *this;
    }

    static IntfPtr adopt(T *p)
    {
        IntfPtr r;
        r.m_p = p;
        return r;
    }

    void reset()
    {
        if (T *p = std::exchange(m_p, nullptr))
            p->Release();
    }
    // Hands the reference to the caller without releasing it.
    T *detach() { return std::exchange(m_p, nullptr); }
    // Releases what is held and gives the slot to a function that fills an out parameter.
    T **put()
    {
        reset();
        return &m_p;
    }

    T *get() const { return m_p; }
    T *operator->() const { return m_p; }
    T &operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    friend bool operator==(const IntfPtr &a, const IntfPtr &b) { return a.m_p == b.m_p; }
    friend bool operator==(const IntfPtr &a, std::nullptr_t) { return a.m_p == nullptr; }

private:
    T *m_p = nullptr;
};

// Asks an object for interface T; an empty pointer when it does not answer.
template<class T, class U>
IntfPtr<T> query(U *obj)
{
    if (!obj)
        return {};
    void *p = nullptr;
    if (!obj->QueryInterface(T::IID, &p) || !p)
        return {};
    return IntfPtr<T>::adopt(static_cast<T *>(p));
}

template<class T, class U>
IntfPtr<T> query(const IntfPtr<U> &obj)
{
    return query<T>(obj.get());
}

// For QueryInterface implementations: hands out `p` as the requested interface.
template<class T>
bool provide(T *p, void **obj)
{
    p->AddRef();
    *obj = static_cast<void *>(p);
    return true;
}

} // namespace pel

// The reference-counted object base: implements IInterface; subclasses override
// QueryInterface for the interfaces they implement and fall back to this one.
class PELCOMMON_EXPORT TInterfacedObject : public virtual IInterface
{
public:
    TInterfacedObject() = default;
    TInterfacedObject(const TInterfacedObject &) = delete;
    TInterfacedObject &operator=(const TInterfacedObject &) = delete;

    bool QueryInterface(const TGUID &IID, void **Obj) override;
    int AddRef() override;
    int Release() override;
    int RefCount() const { return m_refCount.load(); }

protected:
    ~TInterfacedObject() override;

private:
    std::atomic<int> m_refCount{0};
};
