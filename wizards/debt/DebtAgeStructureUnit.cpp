/*
 * Sums open bills per partner into two in-memory tables, one splitting the amounts by days past
 * the due date and one giving balance and day counts, and lets the user edit the day limits that
 * separate the bands. The limits are kept as comma-separated text under one settings key, which
 * the form writes and ReadAgeStructureColumns parses back. A caller passes the parsed limits both
 * to SetAgeStructureCaptions and to LoadAgeStructure, and they must be the same list, or the
 * headings will not describe the sums below them. Both Load methods group rows in order of first
 * appearance and replace the earlier contents of their table.
 */
#include "DebtAgeStructureUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

#include "core/DBIniFiles.h"
#include "platform/Command.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "platform/MemTable.h"

namespace debtwizard {

namespace {
const QString SECTION = QStringLiteral("DebtWizard");
// Read and written in several places below; with another section or key, limits already saved
// would no longer be found.
const QString COLUMNS_KEY = QStringLiteral("AgeStructureColumns");
const char *AGE_STRUCTURE_FIRST_CAP = "Do %s dana";
const char *AGE_STRUCTURE_NEXT_CAP = "Od %s do %s dana";
const char *AGE_STRUCTURE_LAST_CAP = "Više od %s dana";
const char *AGE_STRUCTURE_WRN = "Vrednosti moraju da rastu.";
const char *AGE_STRUCTURE_COLUMNS_ERR = "Kolone starosne strukture u podešavanjima nisu ispravne: \"%s\".";
const QString AMOUNT_FMT = QStringLiteral("#,##0.00");

// Bands count from 1, so the names run from reached1 up to AGE_STRUCTURE_BANDS; the not yet due
// amount has its own field, unreached.
QString BandField(int k)
{
    return QStringLiteral("reached%1").arg(k);
}

// Halves to even, as the remainder test of the last band has always rounded.
bool RoundsToZero(double x)
{
    // Works in hundredths: 0.005 gives 0.5, which rounds to the even 0 and counts as zero, while
    // 0.006 gives 0.6, rounds to 1 and does not. Negative amounts behave the same way, as -0.0
    // equals 0.0.
    return std::nearbyint(x * 100.0) == 0.0;
}
} // namespace

// Turns text such as "30, 60,90" into {30, 60, 90}. Fewer items than bands are accepted, more are
// refused, and an item that is not an integer throws. That includes empty text, which splits into
// one empty item. Rising order is not checked here; the form checks it before saving.
QList<int> ParseAgeStructureColumns(const QString &Text)
{
    const QStringList items = Text.split(QLatin1Char(','));
    // LoadAgeStructure indexes a fixed array by band, so this limit is what keeps that index in
    // range.
    if (items.size() > AGE_STRUCTURE_BANDS)
        throw pel::Error(pel::Format(QString::fromUtf8(AGE_STRUCTURE_COLUMNS_ERR), {Text}));
    QList<int> limits;
    for (const QString &item : items) {
        bool ok = false;
        const int v = item.trimmed().toInt(&ok);
        if (!ok)
            throw pel::Error(pel::Format(QString::fromUtf8(AGE_STRUCTURE_COLUMNS_ERR), {Text}));
        limits << v;
    }
    return limits;
}

// Falls back to the default columns when nothing is saved; saved text that does not parse throws
// instead of falling back.
QList<int> ReadAgeStructureColumns(pel::Connection &Connection)
{
    return ParseAgeStructureColumns(TDBIniFile(&Connection).ReadString(SECTION, COLUMNS_KEY,
                                                                       QString::fromLatin1(AGE_STRUCTURE_COLUMNS_DEFAULT)));
}

// Returns 0 for a due date after Reference, k for the first limit the age in days is below, and
// Limits.size() + 1 when it is below none. With limits {30, 60}, 0 to 29 days give 1, 30 to 59
// give 2 and 60 or more give 3. The limits must rise, because the first match wins. With no
// limits, everything already due gets 1.
int AgeBand(const QDate &Valute, const QDate &Reference, const QList<int> &Limits)
{
    if (Reference < Valute)
        return 0;
    for (int k = 0; k < Limits.size(); ++k)
        if (Valute > Reference.addDays(-Limits[k]))
            return k + 1;
    return int(Limits.size()) + 1;
}

// The order of the field definitions is a contract with the Load methods, which append their rows
// by position. A field added or moved here needs the same change there.
TDebtSummaries::TDebtSummaries()
{
    AgeStructureCDS = new pel::MemTable;
    AgeStructureCDS->setObjectName(QStringLiteral("AgeStructureCDS"));
    pel::MemTable &a = *AgeStructureCDS;
    a.addFieldDef(QStringLiteral("partnerid"), QMetaType::Int);
    a.addFieldDef(QStringLiteral("Partner"), QMetaType::QString, 100);
    a.addFieldDef(QStringLiteral("unreached"), QMetaType::Double);
    for (int k = 1; k <= AGE_STRUCTURE_BANDS; ++k)
        a.addFieldDef(BandField(k), QMetaType::Double);
    for (const char *f : {"reachedmore", "reachedtotal", "total"})
        a.addFieldDef(QString::fromLatin1(f), QMetaType::Double);
    a.addFieldDef(QStringLiteral("DocumentCurrency"), QMetaType::QString, 3);
    a.addFieldDef(QStringLiteral("PartnerLimit"), QMetaType::Double);
    a.createDataSet();
    a.fieldByName(QStringLiteral("unreached")).setDisplayLabel(QStringLiteral("Nedospelo"));
    a.fieldByName(QStringLiteral("reachedtotal")).setDisplayLabel(QStringLiteral("Ukupno dospelo"));
    a.fieldByName(QStringLiteral("total")).setDisplayLabel(QStringLiteral("Ukupno"));
    a.fieldByName(QStringLiteral("DocumentCurrency")).setDisplayLabel(QStringLiteral("Moneta"));
    a.fieldByName(QStringLiteral("PartnerLimit")).setDisplayLabel(QStringLiteral("Limit"));
    // Reaches every amount column by its type, so a new Double field gets the format without being
    // listed.
    for (pel::Field *f : a.fields())
        if (f->dataType().id() == QMetaType::Double)
            f->setDisplayFormat(AMOUNT_FMT);
    a.fieldByName(QStringLiteral("partnerid")).setVisible(false);
    // Bands from 6 on are optional and start hidden; SetAgeStructureCaptions shows those that the
    // limits use.
    for (int k = 6; k <= AGE_STRUCTURE_BANDS; ++k)
        a.fieldByName(BandField(k)).setVisible(false);
    // The captions until a run sets them from the limits.
    SetAgeStructureCaptions(ParseAgeStructureColumns(QString::fromLatin1(AGE_STRUCTURE_COLUMNS_DEFAULT)));

    BalanceCDS = new pel::MemTable;
    BalanceCDS->setObjectName(QStringLiteral("BalanceCDS"));
    pel::MemTable &b = *BalanceCDS;
    b.addFieldDef(QStringLiteral("partnerid"), QMetaType::Int);
    b.addFieldDef(QStringLiteral("Partner"), QMetaType::QString, 100);
    b.addFieldDef(QStringLiteral("DaysOutValute"), QMetaType::Int);
    b.addFieldDef(QStringLiteral("DaysOutPayment"), QMetaType::Int);
    b.addFieldDef(QStringLiteral("BalanceValue"), QMetaType::Double);
    b.addFieldDef(QStringLiteral("ResponsiblePerson"), QMetaType::QString, 100);
    b.addFieldDef(QStringLiteral("PartnerPhone"), QMetaType::QString, 50);
    b.createDataSet();
    b.fieldByName(QStringLiteral("BalanceValue")).setDisplayLabel(QStringLiteral("Saldo"));
    b.fieldByName(QStringLiteral("BalanceValue")).setDisplayFormat(AMOUNT_FMT);
    b.fieldByName(QStringLiteral("DaysOutValute")).setDisplayLabel(QStringLiteral("Dana van valute"));
    b.fieldByName(QStringLiteral("DaysOutPayment")).setDisplayLabel(QStringLiteral("Dana od uplate"));
    b.fieldByName(QStringLiteral("ResponsiblePerson")).setDisplayLabel(QStringLiteral("Odg. osoba"));
    b.fieldByName(QStringLiteral("PartnerPhone")).setDisplayLabel(QStringLiteral("Telefon"));
    b.fieldByName(QStringLiteral("partnerid")).setVisible(false);
}

// The tables are owned here through plain pointers, so nothing may use them after this object is
// gone.
TDebtSummaries::~TDebtSummaries()
{
    delete AgeStructureCDS;
    delete BalanceCDS;
}

// Labels the band columns from the limits and returns the field names of the optional bands in
// use, those from 6 on. Limits {30, 60, 90} give "Do 30 dana", "Od 31 do 60 dana" and "Od 61 do 90
// dana", with "Više od 90 dana" on reachedmore. Columns beyond the limits keep their label and
// visibility, and an empty list changes nothing.
QStringList TDebtSummaries::SetAgeStructureCaptions(const QList<int> &Limits)
{
    QStringList shown;
    pel::MemTable &a = *AgeStructureCDS;
    for (int k = 1; k <= Limits.size() && k <= AGE_STRUCTURE_BANDS; ++k) {
        const QString caption =
            k == 1 ? pel::Format(QString::fromUtf8(AGE_STRUCTURE_FIRST_CAP), {QString::number(Limits[0])})
                   : pel::Format(QString::fromUtf8(AGE_STRUCTURE_NEXT_CAP),
                                 {QString::number(Limits[k - 2] + 1), QString::number(Limits[k - 1])});
        a.fieldByName(BandField(k)).setDisplayLabel(caption);
        if (k >= 6) {
            a.fieldByName(BandField(k)).setVisible(true);
            shown << BandField(k);
        }
    }
    if (!Limits.isEmpty())
        a.fieldByName(QStringLiteral("reachedmore"))
            .setDisplayLabel(pel::Format(QString::fromUtf8(AGE_STRUCTURE_LAST_CAP), {QString::number(Limits.last())}));
    return shown;
}

namespace {
// Walks Bill by position (its shown order) with its grid held, and leaves it on its first row.
struct BillWalk {
    pel::MemTable &bill;
    explicit BillWalk(pel::MemTable &b) : bill(b) { bill.disableControls(); }
    ~BillWalk()
    {
        // Moves to the first row while the controls are still disabled, so the grid does not
        // follow the move.
        bill.first();
        bill.enableControls();
    }
    // Looks a column up by name once, before the loop; the rows are then read by index.
    int column(const char *name) const { return bill.fieldByName(QString::fromLatin1(name)).index(); }
};

// The output table is filled at once after the walk, with its grid held.
struct Hold {
    pel::MemTable &t;
    explicit Hold(pel::MemTable &table) : t(table) { t.disableControls(); }
    ~Hold()
    {
        t.first();
        t.enableControls();
    }
};
} // namespace

// Adds each bill's Rest to one band of its partner and to the totals. Limits may hold at most
// AGE_STRUCTURE_BANDS entries, which ParseAgeStructureColumns ensures. With limits {30, 60}, a
// Rest of 100 that is 45 days past due goes into bands[2], reachedTotal and total, and bands 3 and
// up stay 0.
void TDebtSummaries::LoadAgeStructure(pel::MemTable &Bill, const QDate &Reference, const QList<int> &Limits)
{
    struct Acc {
        QVariant partnerId;
        QString partner, currency;
        QVariant limit;
        double bands[AGE_STRUCTURE_BANDS + 1] = {}; // 0: not yet due
        double more = 0, reachedTotal = 0, total = 0;
    };
    std::vector<Acc> partners;
    {
        // The enclosing block ends the walk, and so releases the bill's grid, before the output
        // table is filled.
        BillWalk walk(Bill);
        const int cPartnerId = walk.column("PartnerID"), cPartner = walk.column("Partner"),
                  cValute = walk.column("ValuteDate"), cRest = walk.column("Rest"),
                  cCurrency = walk.column("DocumentCurrency"), cLimit = walk.column("PartnerLimit");
        // Maps a partner id to its position in partners. Positions stay valid when the vector
        // grows, which pointers to its elements would not.
        QHash<int, int> rowOfPartner;
        const int n = Bill.recordCount();
        for (int row = 0; row < n; ++row) {
            const QVariant id = Bill.valueAt(row, cPartnerId);
            const int key = id.toInt();
            auto it = rowOfPartner.constFind(key);
            int at;
            if (it == rowOfPartner.constEnd()) {
                at = int(partners.size());
                rowOfPartner.insert(key, at);
                // Name, currency and limit come from the partner's first row; later rows add only
                // their amounts.
                Acc a;
                a.partnerId = id;
                a.partner = Bill.valueAt(row, cPartner).toString();
                a.currency = Bill.valueAt(row, cCurrency).toString();
                a.limit = Bill.valueAt(row, cLimit);
                partners.push_back(std::move(a));
            } else
                at = *it;
            Acc &a = partners[size_t(at)];
            const double x = Bill.valueAt(row, cRest).toDouble();
            const int band = AgeBand(Bill.valueAt(row, cValute).toDate(), Reference, Limits);
            if (band == 0)
                a.bands[0] += x;
            else {
                // Ages past the last limit go to more, unless the amount rounds to zero at two
                // decimals. Such a remainder still counts in reachedTotal and total, so the bands
                // can add up to slightly less than the total.
                if (band <= Limits.size())
                    a.bands[band] += x;
                else if (!RoundsToZero(x))
                    a.more += x;
                a.reachedTotal += x;
            }
            a.total += x;
        }
    }
    pel::MemTable &t = *AgeStructureCDS;
    Hold hold(t);
    t.emptyDataSet();
    for (const Acc &a : partners) {
        // Same order as the field definitions in the constructor: bands[0] is unreached, followed
        // by reached1 and onward.
        QVariantList values{a.partnerId, a.partner};
        for (int k = 0; k <= AGE_STRUCTURE_BANDS; ++k)
            values << a.bands[k];
        values << a.more << a.reachedTotal << a.total << a.currency << a.limit;
        t.appendRecord(values);
    }
}

// Gives each partner one row with the sum of Rest, the largest DaysOutValute and the smallest
// DaysOutPayment, under the rule noted below for partners without a payment. Person and phone come
// from the partner's first row.
void TDebtSummaries::LoadBalance(pel::MemTable &Bill)
{
    struct Acc {
        QVariant partnerId;
        QString partner, person, phone;
        double balance = 0;
        int daysOutValute = 0;
        QVariant daysOutPayment;
    };
    std::vector<Acc> partners;
    {
        BillWalk walk(Bill);
        const int cPartnerId = walk.column("PartnerID"), cPartner = walk.column("Partner"), cRest = walk.column("Rest"),
                  cDaysValute = walk.column("DaysOutValute"), cDaysPayment = walk.column("DaysOutPayment"),
                  cPerson = walk.column("ResponsiblePerson"), cPhone = walk.column("PartnerPhone");
        QHash<int, int> rowOfPartner;
        const int n = Bill.recordCount();
        for (int row = 0; row < n; ++row) {
            const QVariant id = Bill.valueAt(row, cPartnerId);
            const QVariant payment = Bill.valueAt(row, cDaysPayment);
            // Keeps a missing payment day apart from a real 0, since toInt would give 0 for both.
            const bool hasPayment = payment.isValid() && !payment.isNull();
            const int daysValute = Bill.valueAt(row, cDaysValute).toInt();
            auto it = rowOfPartner.constFind(id.toInt());
            if (it == rowOfPartner.constEnd()) {
                rowOfPartner.insert(id.toInt(), int(partners.size()));
                Acc a;
                a.partnerId = id;
                a.partner = Bill.valueAt(row, cPartner).toString();
                a.balance = Bill.valueAt(row, cRest).toDouble();
                a.daysOutValute = daysValute;
                // Without a payment the variant stays invalid, and it goes into the output row
                // like that and not as 0.
                if (hasPayment)
                    a.daysOutPayment = payment.toInt();
                a.person = Bill.valueAt(row, cPerson).toString();
                a.phone = Bill.valueAt(row, cPhone).toString();
                partners.push_back(std::move(a));
                continue;
            }
            Acc &a = partners[size_t(*it)];
            a.balance += Bill.valueAt(row, cRest).toDouble();
            // The oldest bill decides: rows with 12, 40 and 25 days give 40.
            a.daysOutValute = std::max(a.daysOutValute, daysValute);
            // A partner without a payment day counts as 0, so a later payment day never beats it.
            if (hasPayment && payment.toInt() < (a.daysOutPayment.isValid() ? a.daysOutPayment.toInt() : 0))
                a.daysOutPayment = payment.toInt();
        }
    }
    pel::MemTable &t = *BalanceCDS;
    Hold hold(t);
    t.emptyDataSet();
    for (const Acc &a : partners)
        t.appendRecord({a.partnerId, a.partner, a.daysOutValute, a.daysOutPayment, a.balance, a.person, a.phone});
}

// ---- "Kolone starosne strukture" ----

TAgeStructureColumnsForm::TAgeStructureColumnsForm(pel::Connection &Connection, QWidget *parent)
    : QDialog(parent)
    , m_connection(Connection)
{
    setObjectName(QStringLiteral("AgeStructureColumnsForm"));
    setWindowTitle(QStringLiteral("Kolone starosne strukture"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Nedospelo"), this));
    auto *g = new QGridLayout;
    // Indexed by row, so entry 0 is unused and AGE_STRUCTURE_BANDS must not exceed 9. The repeated
    // 365 in the optional rows is only a placeholder, as ticking a row's box sets its value from
    // the row before.
    const int defaults[] = {0, 30, 60, 90, 180, 365, 365, 365, 365, 365};
    for (int k = 1; k <= AGE_STRUCTURE_BANDS; ++k) {
        ReachedFromLabel[k] = new QLabel(QStringLiteral("Do"), this);
        ReachedSE[k] = new QSpinBox(this);
        ReachedSE[k]->setObjectName(QStringLiteral("Reached%1SE").arg(k));
        ReachedSE[k]->setRange(1, 1999);
        ReachedSE[k]->setValue(defaults[k]);
        ReachedToLabel[k] = new QLabel(QStringLiteral("dana"), this);
        g->addWidget(ReachedFromLabel[k], k, 0);
        g->addWidget(ReachedSE[k], k, 1);
        g->addWidget(ReachedToLabel[k], k, 2);
        connect(ReachedSE[k], &QSpinBox::editingFinished, this, pel::Command([this, k] { ReachedSEExit(k); }));
        // Rows 1 to 5 have no check box, so ReachedCB may be used only from 6 on; the other
        // methods test the row number first.
        if (k >= 6) {
            ReachedCB[k] = new QCheckBox(QStringLiteral("Omogući kolonu"), this);
            ReachedCB[k]->setObjectName(QStringLiteral("Reached%1CB").arg(k));
            g->addWidget(ReachedCB[k], k, 3);
            connect(ReachedCB[k], &QCheckBox::toggled, this, pel::Command([this, k] { ReachedCBClick(k); }));
            EnableRow(k, false);
            // Only the first optional box can be ticked at the start; each further one becomes
            // available once the box before it is ticked.
            ReachedCB[k]->setEnabled(k == 6);
        }
    }
    l->addLayout(g);
    for (const char *text : {"Više od", "Ukupno dospelo", "Ukupno"})
        l->addWidget(new QLabel(QString::fromUtf8(text), this));
    CloseButton = new QPushButton(QStringLiteral("&Zatvori"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setDefault(true);
    l->addWidget(CloseButton, 0, Qt::AlignRight);
    // Esc rejects, which ends in done() like the button.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    // Has to come last, as it fills the spin boxes and check boxes created above.
    FormCreate();
}

void TAgeStructureColumnsForm::EnableRow(int Row, bool On)
{
    ReachedFromLabel[Row]->setEnabled(On);
    ReachedSE[Row]->setEnabled(On);
    ReachedToLabel[Row]->setEnabled(On);
}

// Shows the saved limits in the rows. Unlike ParseAgeStructureColumns it does not throw: text that
// is no number becomes 0, which the spin box raises to its minimum of 1, and surplus items are
// ignored. The form can therefore still be opened when the saved text is not valid.
void TAgeStructureColumnsForm::FormCreate()
{
    const QStringList items = TDBIniFile(&m_connection)
                                  .ReadString(SECTION, COLUMNS_KEY, QString::fromLatin1(AGE_STRUCTURE_COLUMNS_DEFAULT))
                                  .split(QLatin1Char(','));
    for (int k = 1; k <= items.size() && k <= AGE_STRUCTURE_BANDS; ++k) {
        ReachedSE[k]->setValue(items[k - 1].trimmed().toInt());
        if (k >= 6) {
            // Without the blocker, ticking the box would run ReachedCBClick, which replaces the
            // loaded value with the previous row's plus one: a saved 500 after 365 would turn into
            // 366.
            const QSignalBlocker quiet(ReachedCB[k]);
            EnableRow(k, true);
            ReachedCB[k]->setEnabled(true);
            ReachedCB[k]->setChecked(true);
            if (k < AGE_STRUCTURE_BANDS)
                ReachedCB[k + 1]->setEnabled(true);
        }
    }
}

// Keeps the ticked boxes an unbroken run starting at row 6, so the saved list has no gaps.
void TAgeStructureColumnsForm::ReachedCBClick(int Row)
{
    if (ReachedCB[Row]->isChecked()) {
        EnableRow(Row, true);
        // Starts one day above the previous row, for example 366 after 365, so the new row rises
        // from the start.
        ReachedSE[Row]->setValue(ReachedSE[Row - 1]->value() + 1);
        if (Row < AGE_STRUCTURE_BANDS)
            ReachedCB[Row + 1]->setEnabled(true);
        return;
    }
    EnableRow(Row, false);
    // Clearing the next box runs its own handler, which clears the ones after it.
    if (Row < AGE_STRUCTURE_BANDS) {
        ReachedCB[Row + 1]->setChecked(false);
        ReachedCB[Row + 1]->setEnabled(false);
    }
}

// Moves a direct neighbour that the edited value has passed. With 30, 60, 90, changing row 2 to 20
// sets row 1 to 19, and changing it to 100 sets row 3 to 101. setValue does not emit
// editingFinished, so the adjustment does not travel further; what remains out of order, equal
// values included, is caught by Increasing when the form closes.
void TAgeStructureColumnsForm::ReachedSEExit(int Row)
{
    QSpinBox **se = ReachedSE;
    if (Row > 1 && se[Row]->value() < se[Row - 1]->value())
        se[Row - 1]->setValue(se[Row]->value() - 1);
    if (Row < AGE_STRUCTURE_BANDS && se[Row + 1]->value() < se[Row]->value())
        se[Row + 1]->setValue(se[Row]->value() + 1);
}

// Requires strictly rising values over the rows in use. Optional rows that are not ticked are
// skipped, whatever value they hold.
bool TAgeStructureColumnsForm::Increasing() const
{
    int previous = 0;
    for (int k = 1; k <= AGE_STRUCTURE_BANDS; ++k) {
        if (k >= 6 && !ReachedCB[k]->isChecked())
            continue;
        if (ReachedSE[k]->value() <= previous)
            return false;
        previous = ReachedSE[k]->value();
    }
    return true;
}

// Returns the text to save, such as "30,60,90,180,365", or an empty string when the values do not
// rise. Empty is unambiguous as a signal because rows 1 to 5 are written without condition.
QString TAgeStructureColumnsForm::ColumnsText() const
{
    if (!Increasing())
        return {};
    QStringList values;
    for (int k = 1; k <= AGE_STRUCTURE_BANDS; ++k)
        if (k < 6 || ReachedCB[k]->isChecked())
            values << QString::number(ReachedSE[k]->value());
    return values.join(QLatin1Char(','));
}

// Accepting and rejecting both arrive here, so either way of closing saves the limits. Values that
// do not rise give a warning and leave the form open for correction.
void TAgeStructureColumnsForm::done(int r)
{
    bool close = false;
    pel::RunCommand([&] {
        const QString text = ColumnsText();
        if (text.isEmpty()) {
            pel::ShowWarning(QString::fromUtf8(AGE_STRUCTURE_WRN));
            return;
        }
        TDBIniFile(&m_connection).WriteString(SECTION, COLUMNS_KEY, text);
        // Set only after the write has returned, so an exception from it leaves the form open with
        // the user's values.
        close = true;
    });
    if (close)
        QDialog::done(r);
}

} // namespace debtwizard
