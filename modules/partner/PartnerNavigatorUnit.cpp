/*
 * Builds the rows of the partner search panel and turns what is typed there into the SQL of a
 * query lent by the caller. The key table drives the rows; the caption given to each row is kept
 * by key, and Search reads the values back through it. FindButtonClick then takes that record
 * through ParseSQL into the query and reopens it. The rows need an open connection, so a form made
 * without one stays unbuilt until SetSearchProps is called again.
 */
#include "PartnerNavigatorUnit.h"

#include "forms/ValueListEditor.h"
#include "platform/Connection.h"
#include "platform/Query.h"

#include "PartnerDMUnit.h"
#include "PartnerResourceStrings.h"
#include "PartnerWidgets.h"

namespace partner {

namespace {

struct Key
{
    const char *key;
    const char *caption;
    const char *pickColumn; // distinct values of partner.<column>
};

// Table order is row order. The first text is also what Search looks up, so a key renamed here
// must be renamed there too.
const Key kKeys[] = {{"name", PARTNER_NAME, nullptr},
                     {"code", PARTNER_CODE, nullptr},
                     {"type", PARTNER_TYPE, "partnertype"},
                     {"number", PARTNER_NUMBER, nullptr},
                     {"zip", PARTNER_ZIP, "zip"},
                     {"city", PARTNER_CITY, "city"},
                     {"contactperson", PARTNER_CONTACT_PERSON, nullptr},
                     {"active", PARTNER_ACTIVE, nullptr},
                     {"responsiblefirstname", PARTNER_RESP_FIRST, nullptr},
                     {"responsiblelastname", PARTNER_RESP_LAST, nullptr},
                     {"partnerid", PARTNER_ID, nullptr},
                     {"activitydescription", PARTNER_ACT_DESC, nullptr},
                     {"bankaccount", PARTNER_BANK_ACC, nullptr}};

} // namespace

TPartnerNavigatorForm::TPartnerNavigatorForm(TPartnerDM &dm, pel::Query &Query, QWidget *parent)
    : TCustomNavigatorForm(parent)
    , m_dm(dm)
    , m_query(Query)
{
    setObjectName(QStringLiteral("PartnerNavigatorForm"));
    if (m_dm.Connected())
        SetSearchProps();
}

void TPartnerNavigatorForm::SetSearchProps()
{
    if (m_built || !m_dm.Connected())
        return;
    // An earlier attempt may have thrown halfway, because m_built is set only after the last row;
    // leftovers are dropped before starting over.
    SearchVLE->clearRows();
    m_captions.clear();
    pel::Connection &c = *m_dm.ZConnection();
    for (const Key &k : kKeys) {
        const QString key = QLatin1String(k.key);
        QString caption = QString::fromUtf8(k.caption);
        if (key == QLatin1String("name") || key == QLatin1String("code") || key == QLatin1String("contactperson"))
            caption = m_dm.LocalCaption(QStringLiteral("TPartnerNavigatorForm"), key, caption);
        m_captions.insert(key, caption);
        const int row = SearchVLE->insertRow(caption);
        if (k.pickColumn) {
            // The arg call replaces all four markers, so zip gives SELECT DISTINCT zip FROM
            // partner WHERE zip IS NOT NULL AND zip <> '' ORDER BY zip. The name goes in unquoted
            // and must stay a fixed column name from the table.
            const QStringList items =
                c.select(QStringLiteral("SELECT DISTINCT %1 FROM partner WHERE %1 IS NOT NULL AND %1 <> '' ORDER BY %1")
                             .arg(QLatin1String(k.pickColumn)))
                    .stringColumn();
            SearchVLE->setItemDelegateForRow(row, new TPickListDelegate(items, true, SearchVLE));
        } else if (key == QLatin1String("active")) {
            SearchVLE->setItemDelegateForRow(
                row, new TPickListDelegate({QString::fromUtf8(PARTNER_ACTIVE), QString::fromUtf8(PARTNER_INACTIVE)},
                                           false, SearchVLE));
        }
    }
    m_built = true;
    TCustomNavigatorForm::SetSearchProps();
}

TPartnerSearch TPartnerNavigatorForm::Search() const
{
    // Values are found by caption, not by key, so no two rows may share a caption. Surrounding
    // blanks are cut off.
    auto v = [this](const char *key) { return SearchValue(m_captions.value(QLatin1String(key))).trimmed(); };
    TPartnerSearch s;
    s.Name = v("name");
    s.Code = v("code");
    s.Type = v("type");
    s.Number = v("number");
    s.Zip = v("zip");
    s.City = v("city");
    s.ContactPerson = v("contactperson");
    s.Active = v("active");
    s.ResponsibleFirstName = v("responsiblefirstname");
    s.ResponsibleLastName = v("responsiblelastname");
    s.PartnerID = v("partnerid");
    s.ActivityDescription = v("activitydescription");
    s.BankAccount = v("bankaccount");
    return s;
}

QString TPartnerNavigatorForm::ParseSQL()
{
    return PartnerSearchSQL(Search(), m_dm.Options.DefPartnerType);
}

void TPartnerNavigatorForm::FindButtonClick()
{
    TCustomNavigatorForm::FindButtonClick();
    // The SQL is built before the query is closed; if building it throws, the previous result
    // stays open.
    const QString sql = ParseSQL();
    m_query.close();
    m_query.setSql(sql);
    m_query.open();
    // Sorting follows the opening, and the cursor moves last so that it lands on the first row in
    // name order.
    m_query.setSort(QStringLiteral("name ASC"));
    m_query.first();
}

} // namespace partner
