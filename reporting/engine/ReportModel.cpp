/*
 * Keeps the tree of report components and the table that ties a kind to its layout tag and class
 * name. A parent owns its children, while a child holds a plain pointer back, which addChild sets
 * and createChild gets through it. find and forEach walk the tree in the same order: a component
 * before its own children, siblings as they were added.
 */
#include "engine/ReportModel.h"

#include <functional>

namespace pel {

namespace {
struct KindInfo {
    ComponentKind kind;
    const char *tag;
    const char *typeName;
};
// Lookups in both directions read this table, so a new kind needs one row here; without it, its
// names come back empty.
constexpr KindInfo kKinds[] = {
    {ComponentKind::Page, "page", "TRavePage"},
    {ComponentKind::Region, "region", "TRaveRegion"},
    {ComponentKind::Section, "section", "TRaveSection"},
    {ComponentKind::Band, "band", "TRaveBand"},
    {ComponentKind::DataBand, "databand", "TRaveDataBand"},
    {ComponentKind::Text, "text", "TRaveText"},
    {ComponentKind::Memo, "memo", "TRaveMemo"},
    {ComponentKind::DataText, "datatext", "TRaveDataText"},
    {ComponentKind::DataMemo, "datamemo", "TRaveDataMemo"},
    {ComponentKind::CalcText, "calctext", "TRaveCalcText"},
    {ComponentKind::CalcOp, "calcop", "TRaveCalcOp"},
    {ComponentKind::CalcTotal, "calctotal", "TRaveCalcTotal"},
    {ComponentKind::HLine, "hline", "TRaveHLine"},
    {ComponentKind::VLine, "vline", "TRaveVLine"},
    {ComponentKind::Rectangle, "rectangle", "TRaveRectangle"},
    {ComponentKind::Bitmap, "bitmap", "TRaveBitmap"},
    {ComponentKind::FontMaster, "fontmaster", "TRaveFontMaster"},
    {ComponentKind::Barcode, "ean13", "TRaveEANBarCode"},
};
}  // namespace

ReportComponent::ReportComponent(ComponentKind kind, const QString &name) : name(name), m_kind(kind)
{
    if (kind == ComponentKind::DataBand || kind == ComponentKind::Band)
        occurrence = OccurFirstPage;
}

ReportComponent::~ReportComponent() = default;

QString ReportComponent::typeName() const
{
    return typeName(m_kind);
}

QString ReportComponent::typeName(ComponentKind kind)
{
    for (const auto &k : kKinds)
        if (k.kind == kind)
            return QString::fromLatin1(k.typeName);
    return {};
}

QString ReportComponent::xmlTag(ComponentKind kind)
{
    for (const auto &k : kKinds)
        if (k.kind == kind)
            return QString::fromLatin1(k.tag);
    return {};
}

// The match is case-sensitive, and kind is left untouched when the tag is unknown.
bool ReportComponent::kindFromTag(const QString &xmlTag, ComponentKind &kind)
{
    for (const auto &k : kKinds)
        if (xmlTag == QLatin1String(k.tag)) {
            kind = k.kind;
            return true;
        }
    return false;
}

bool ReportComponent::isTextual() const
{
    switch (m_kind) {
    case ComponentKind::Text:
    case ComponentKind::Memo:
    case ComponentKind::DataText:
    case ComponentKind::DataMemo:
    case ComponentKind::CalcText:
        return true;
    default:
        return false;
    }
}

ReportComponent *ReportComponent::addChild(std::unique_ptr<ReportComponent> child)
{
    // Must come before the move, which leaves child empty. The returned pointer stays valid as the
    // list grows, because the list holds pointers, not the components.
    child->m_parent = this;
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

ReportComponent *ReportComponent::createChild(ComponentKind kind, const QString &name)
{
    return addChild(std::make_unique<ReportComponent>(kind, name));
}

// Looks at direct children only and destroys the one found with everything below it, so pointers
// into that subtree become invalid.
bool ReportComponent::removeChild(ReportComponent *child)
{
    for (auto it = m_children.begin(); it != m_children.end(); ++it)
        if (it->get() == child) {
            m_children.erase(it);
            return true;
        }
    return false;
}

// The first match wins: a component nested in the first child is found before a second child of
// the same name.
ReportComponent *ReportComponent::find(const QString &name) const
{
    for (const auto &c : m_children) {
        if (c->name == name)
            return c.get();
        if (ReportComponent *found = c->find(name))
            return found;
    }
    return nullptr;
}

void ReportComponent::forEach(const std::function<void(ReportComponent &)> &fn)
{
    for (const auto &c : m_children) {
        // fn may change the children of the component it receives, as they are walked afterwards,
        // but not the list being walked here.
        fn(*c);
        c->forEach(fn);
    }
}

ReportPage *Report::page(const QString &pageName) const
{
    for (const auto &p : pages)
        if (p->name == pageName)
            return p.get();
    return nullptr;
}

}  // namespace pel
