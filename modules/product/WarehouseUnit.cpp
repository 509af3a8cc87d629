/*
 * Shows the warehouses held by the data module's WarehouseZQ query in one dialog that works as a
 * register, as a picker and as the way into the stock lists. The constructor reopens the query and
 * lays the grid over it. From then on the query's current row is the state shared by search,
 * default, choice and list buttons. Callers read the chosen warehouse from that same row after the
 * dialog has ended, so nothing may move the query in between. A look-up by id skips the dialog and
 * reopens the query without the filter on active warehouses.
 */
#include "WarehouseUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/CommonResourceStringUnit.h"
#include "core/DBIniFiles.h"
#include "core/PelConstUtils.h"
#include "forms/CustomViewerUnit.h"
#include "platform/Command.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Field.h"
#include "platform/Format.h"
#include "platform/Query.h"
#include "plugin/IConsole.h"

#include "ProductDMUnit.h"
#include "StockViewForms.h"
#include "StocksOverviewUnit.h"
#include "ProductResourceStrings.h"
#include "RegisterDefaults.h"
#include "RegisterWidgets.h"

namespace product {

namespace {

// Names the fields the grid shows. The constructor hides the other columns, so warehouseid stays
// out of sight although the query still carries it for the buttons.
const QStringList &ListColumns()
{
    static const QStringList columns = {
        QStringLiteral("name"),       QStringLiteral("code"),   QStringLiteral("address"),
        QStringLiteral("zip"),        QStringLiteral("city"),   QStringLiteral("pricetype"),
        QStringLiteral("active"),     QStringLiteral("organizationunit"), QStringLiteral("warehousecurrency"),
        QStringLiteral("warehousemethodtype"), QStringLiteral("warehouseautopricechange"),
        QStringLiteral("warehouseonlyfreeamount"), QStringLiteral("warehouseinternalsupplyprice")};
    return columns;
}

} // namespace

// Strips and counts the leading percent signs, cuts the rest at the next one and compares in lower
// case. With "%%Ma%x", two signs are removed, "Ma%x" is cut to "Ma", and "ma" is found inside
// "Glavni magacin". Without the leading signs that name would not match, as it does not begin with
// "ma".
int FindWarehouseName(const QStringList &names, const QString &searchText)
{
    QString t = searchText;
    int removed = 0;
    while (t.startsWith(QLatin1Char('%'))) {
        t.remove(0, 1);
        ++removed;
    }
    const int cut = static_cast<int>(t.indexOf(QLatin1Char('%')));
    if (cut >= 0)
        t.truncate(cut);
    // A text of percent signs alone is empty by now, and an empty text is contained in every name,
    // so the search then gives index 0 unless the list is empty.
    t = t.toLower();
    for (int i = 0; i < names.size(); ++i) {
        const QString n = names[i].toLower();
        if (removed > 0 ? n.contains(t) : n.startsWith(t))
            return i;
    }
    return -1;
}

// The default runs the dialog's own event loop. A replacement must bring about OKButtonClick for a
// choice to count, because GetWarehouse looks at Chosen and not at the returned number.
std::function<int(QDialog &)> TWarehouseForm::ShowModal = [](QDialog &d) { return d.exec(); };

TWarehouseForm::TWarehouseForm(TProductDM &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("WarehouseForm"));
    setWindowTitle(QStringLiteral("Magacini"));
    setProperty("helpContext", 15003);
    pel::Query &q = *m_dm.WarehouseZQ;

    auto *searchLabel = new QLabel(QStringLiteral("Ime magacina"), this);
    SearchEdit = new QLineEdit(this);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    searchLabel->setBuddy(SearchEdit);
    SearchButton = new QPushButton(QStringLiteral("Pretraga"), this);
    SearchButton->setObjectName(QStringLiteral("SearchButton"));
    SearchButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Space));
    ActiveCB = new QCheckBox(QStringLiteral("Prikaži samo aktivne magacine"), this);
    ActiveCB->setObjectName(QStringLiteral("ActiveCB"));
    // Ticked before its signal is connected further down, so the constructor opens the list once,
    // through openList, and not a second time through ActiveCBClick.
    ActiveCB->setChecked(true);

    // Has to follow the creation of ActiveCB, whose state openList reads, and come before the
    // grid, because the loop that hides columns needs the fields of an open query.
    openList();
    DBGrid = new QTableView(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    auto *model = new pel::DataSetModel(&q, DBGrid);
    model->setEditable(true);
    DBGrid->setModel(model);
    DBGrid->setItemDelegate(new TPrimaryRowDelegate(q, DBGrid));
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int c = 0; c < model->columnCount(); ++c) {
        const pel::Field *f = pel::gridField(DBGrid, c);
        // A column without a field is hidden as well; the null test comes first, so the name is
        // read only from a real field.
        DBGrid->setColumnHidden(c, !f || !ListColumns().contains(f->name()));
    }
    GridSorter().AddGrid(DBGrid);
    // Typing into a cell edits it, as in the other lists; the coded columns only pick.
    DBGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    // Needs the model already set on the grid. The delegates it installs for single columns take
    // precedence over the row delegate set above for the whole view.
    setUpPickLists();
    DBGrid->installEventFilter(this);

    // Takes the member pointer by reference, so each call both creates the button and fills the
    // field of the form. These calls must therefore come before the layouts, which use the fields.
    // Captions go through UTF-8 because some contain letters outside ASCII.
    const auto button = [this](QPushButton *&b, const char *name, const char *caption, std::function<void()> work) {
        b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, pel::Command(std::move(work)));
    };
    button(OKButton, "OKButton", "&U redu", [this] { OKButtonClick(); });
    OKButton->setDefault(true);
    CloseButton = new QPushButton(QStringLiteral("&Zatvori"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    button(DefaultButton, "DefaultButton", "&Podrazumevani", [this] { DefaultButtonClick(); });
    button(StockButton, "StockButton", "&Lager (magac. cene)", [this] { listButton("Lager (magac. cene)", true); });
    button(StockCardButton, "StockCardButton", "L&ager (cene sa robnih kart.)",
           [this] { listButton("Lager (cene sa robnih kart.)", true); });
    button(StockAttributeButton, "StockAttributeButton", "Lager (&atributi)",
           [this] { listButton("Lager (atributi)", true); });
    button(StockAmountButton, "StockAmountButton", "La&ger (količine)", [this] {
        const ProductOptions &o = m_dm.Options;
        // The menu stays shut whenever a local default warehouse is enforced, even if that
        // warehouse is the current row; three of its four entries reach beyond a single warehouse.
        // The entries can therefore call listButton unrestricted, as the check has been made here.
        if (o.OnlyLocalDefaultWarehouseProds && !o.DefWarehouseName.isEmpty())
            return;
        StockAmountMenu->popup(StockAmountButton->mapToGlobal(QPoint(0, StockAmountButton->height())));
    });
    StockAmountMenu = new QMenu(this);
    StockAmountMenu->setObjectName(QStringLiteral("StockAmountMenu"));
    for (const char *entry : {"Trenutni lager (svi magacini)", "Sa robnih kart. (svi magacini)",
                              "Sa robnih kart. (svi MP magacini)", "Sa robnih kart. (izabrani magacin)"}) {
        QAction *a = StockAmountMenu->addAction(QString::fromUtf8(entry));
        // Captures the pointer itself; it points to a string literal, which lives as long as the
        // program, so the action can use it long after the loop has ended.
        connect(a, &QAction::triggered, this, pel::Command([this, entry] { listButton(entry, false); }));
    }
    button(TurnoverButton, "TurnoverButton", "&Promet", [this] { listButton("Promet", false); });
    button(StocksButton, "StocksButton", "Stanje zaliha", [this] { listButton("Stanje zaliha", false); });
    button(SalesBookButton, "SalesBookButton", "KEP/PK-1", [this] { SalesBookButtonClick(); });
    StockAttributeButton->setVisible(m_dm.Options.AttributeStock);
    // Read from the database settings once, while the form is built; a change of the setting shows
    // only in the next form.
    StocksButton->setVisible(
        TDBIniFile(m_dm.ZConnection()).ReadBool(QStringLiteral("Document"), QStringLiteral("MaxCategoryRebateInReceipt"), false));

    connect(ActiveCB, &QCheckBox::toggled, this, pel::Command([this] { ActiveCBClick(); }));
    connect(SearchButton, &QPushButton::clicked, this, pel::Command([this] { SearchButtonClick(); }));
    connect(DBGrid, &QTableView::doubleClicked, this, pel::Command([this] {
                // In the register the OK button is hidden, so a double click there does not choose
                // and close; in the picker it acts like the button.
                if (OKButton->isVisible())
                    OKButtonClick();
            }));

    auto *top = new QHBoxLayout;
    top->addWidget(searchLabel);
    top->addWidget(SearchEdit);
    top->addWidget(SearchButton);
    top->addStretch();
    top->addWidget(ActiveCB);
    auto *lists = new QHBoxLayout;
    for (QPushButton *b : {DefaultButton, StockButton, StockCardButton, StockAttributeButton, StockAmountButton,
                           TurnoverButton, StocksButton, SalesBookButton})
        lists->addWidget(b);
    lists->addStretch();
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(OKButton);
    bottom->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(MakeListNavigator(q, this, QStringLiteral("Navigator")));
    layout->addWidget(DBGrid);
    layout->addLayout(lists);
    layout->addLayout(bottom);
    resize(900, 460);
    SearchEdit->setFocus();
}

const QStringList &TWarehouseForm::CodedColumns()
{
    static const QStringList columns = {
        QStringLiteral("pricetype"), QStringLiteral("active"), QStringLiteral("warehousecurrency"),
        QStringLiteral("warehousemethodtype"), QStringLiteral("warehouseautopricechange"),
        QStringLiteral("warehouseonlyfreeamount"), QStringLiteral("warehouseinternalsupplyprice")};
    return columns;
}

// Gives each coded column a delegate with a pair of translations: stored code to caption for
// display, caption back to code for storing. The delegates live as long as the grid, so the
// lambdas handed to them capture by value; only the local helper "pick" captures by reference.
void TWarehouseForm::setUpPickLists()
{
    pel::Query &q = *m_dm.WarehouseZQ;
    auto *model = static_cast<pel::DataSetModel *>(DBGrid->model());
    const auto pick = [&](const char *field, const QStringList &captions, std::function<QString(const QVariant &)> toCaption,
                          std::function<QVariant(const QString &)> toValue) {
        const int column = model->columnOfField(QLatin1String(field));
        // A query without this field leaves the grid as it is instead of installing a delegate for
        // column -1.
        if (column >= 0)
            DBGrid->setItemDelegateForColumn(
                column, new TPickListDelegate(q, captions, std::move(toCaption), std::move(toValue), DBGrid));
    };
    // Null, empty and unknown values count as "no". "Y " with a trailing blank is trimmed and
    // compared without regard to case, so it counts as "yes".
    const auto flag = [](const QVariant &v) {
        return v.toString().trimmed().compare(QLatin1String("y"), Qt::CaseInsensitive) == 0;
    };
    // Turns the empty entry of a pick list into a database null, so "nothing chosen" is not stored
    // as an empty text.
    const auto orNull = [](const QString &code) { return code.isEmpty() ? QVariant() : QVariant(code); };

    QStringList prices;
    FillPriceCaptions(prices);
    // Only the first character of the stored value decides the caption, the same reading
    // GetWarehouse uses when it fills PriceType.
    pick("pricetype", prices, [](const QVariant &v) { return GetPriceDescription(v.toString().left(1)); },
         [](const QString &caption) { return QVariant(GetPriceName(caption)); });

    const QString active = QString::fromUtf8(ACTIVE_Y_CAP), inactive = QString::fromUtf8(ACTIVE_N_CAP);
    // The reverse direction tests for the active caption alone; any other caption is stored as
    // "n".
    pick("active", {active, inactive}, [=](const QVariant &v) { return flag(v) ? active : inactive; },
         [=](const QString &caption) { return QVariant(caption == active ? QStringLiteral("y") : QStringLiteral("n")); });

    QStringList currencies;
    // Without a connection the list of currencies stays empty, and the column then offers just the
    // blank entry added below.
    if (m_dm.Connected())
        m_dm.GetFieldValues(QStringLiteral("code"), QStringLiteral("currency"), currencies);
    pick("warehousecurrency", QStringList{QString()} + currencies, [](const QVariant &v) { return v.toString(); }, orNull);

    // Only the valuation methods a warehouse keeps its stock by.
    QStringList methods{QString()};
    for (const char *code : {"I", "O", "P"})
        methods << GetMethodCaption(QLatin1String(code));
    // The blank caption goes through GetMethodName and then orNull, so a code that comes back
    // empty is stored as null.
    pick("warehousemethodtype", methods, [](const QVariant &v) { return GetMethodCaption(v.toString()); },
         [orNull](const QString &caption) { return orNull(GetMethodName(caption)); });

    const QString yes = QString::fromUtf8(YES_CAP), no = QString::fromUtf8(NO_CAP);
    for (const char *field : {"warehouseautopricechange", "warehouseonlyfreeamount", "warehouseinternalsupplyprice"})
        pick(field, {yes, no}, [=](const QVariant &v) { return flag(v) ? yes : no; },
             [=](const QString &caption) { return QVariant(caption == yes ? QStringLiteral("y") : QStringLiteral("n")); });
}

bool TWarehouseForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const pel::Field *field = pel::gridField(DBGrid, DBGrid->currentIndex().column());
        // Returning true ends the key press here, before the grid can open an editor or clear the
        // cell. Other keys, Ctrl+Delete among them, go on to the normal handling.
        if (field && CodedColumns().contains(field->name())
            && (IsTypedCharacter(*key) || (key->key() == Qt::Key_Delete && !(key->modifiers() & Qt::ControlModifier))))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Closes the query before the filter is changed and opens it afterwards, so the rows are fetched
// under the new setting.
void TWarehouseForm::openList()
{
    pel::Query &q = *m_dm.WarehouseZQ;
    q.close();
    if (ActiveCB->isChecked()) {
        q.setFilterText(QStringLiteral("active = 'y'"));
        q.setFiltered(true);
    } else {
        // The filter text may remain from an earlier opening; switching the filter off is enough
        // to bring back the inactive warehouses.
        q.setFiltered(false);
    }
    q.open();
}

void TWarehouseForm::ActiveCBClick()
{
    openList();
}

void TWarehouseForm::DefaultButtonClick()
{
    // Refused while the list holds only active warehouses; the user has to clear the box first,
    // and neither the table nor the options are touched until then.
    if (ActiveCB->isChecked()) {
        pel::MessageDlg(QStringLiteral("Ne možete izvršiti ovu akciju dok je opcija \"Prikaži samo aktivne magacine\" izabrana!"),
                        pel::MessageKind::Warning, pel::Ok);
        return;
    }
    TRegisterDefault defaults(*m_dm.ZConnection(), QStringLiteral("warehouse"), QStringLiteral("warehouseid"));
    const std::optional<int> id = defaults.MakeCurrentDefault(*m_dm.WarehouseZQ);
    // No id means no new default was made, so the data module keeps the one it has.
    if (!id)
        return;
    m_dm.SetDefWarehouseID(*id);
    // The rows are drawn by the delegate set in the constructor, and the repaint makes it draw
    // them again with the new default in place.
    DBGrid->viewport()->update();
}

void TWarehouseForm::SearchButtonClick()
{
    pel::Query &q = *m_dm.WarehouseZQ;
    if (SearchEdit->text().isEmpty() || !q.isActive())
        return;
    QStringList names;
    // The column index is looked up once, before the loop, and the names are gathered in row
    // order, so a position in the list is also a position in the query.
    const int nameIndex = q.fieldNames().indexOf(QStringLiteral("name"));
    for (int row = 0; row < q.recordCount(); ++row)
        names << q.valueAt(row, nameIndex).toString();
    const int found = FindWarehouseName(names, SearchEdit->text());
    if (found >= 0) {
        // Record numbers start at 1 while the list starts at 0: a match at index 0 is record 1.
        q.setRecNo(found + 1);
        return;
    }
    // A failed search moves to the first row, so the previously selected warehouse is no longer
    // current when the message appears.
    q.first();
    pel::MessageDlg(QStringLiteral("Ne postoji magacin sa ovakvim nazivom."), pel::MessageKind::Warning, pel::Ok);
}

void TWarehouseForm::OKButtonClick()
{
    pel::Query &q = *m_dm.WarehouseZQ;
    if (!q.isActive() || q.isEmpty())
        return;
    // Pending cell edits are stored before the choice is confirmed. If post throws, the two lines
    // below are not reached: Chosen stays false and the dialog is not accepted.
    if (q.isEditing())
        q.post();
    Chosen = true;
    accept();
}

bool TWarehouseForm::ListAllowed() const
{
    const ProductOptions &o = m_dm.Options;
    if (!o.OnlyLocalDefaultWarehouseProds || o.DefWarehouseName.isEmpty())
        return true;
    // Reads the current row, so callers first make sure that the query is open and not empty.
    return m_dm.WarehouseZQ->fieldByName(QStringLiteral("name")).asString() == o.DefWarehouseName;
}

// Dispatches on the button's or entry's caption, so a changed caption must be changed here too. An
// empty list stops every entry, including those that do not use the current warehouse, and
// "restricted" adds the test for the local default warehouse.
void TWarehouseForm::listButton(const char *form, bool restricted)
{
    pel::Query &q = *m_dm.WarehouseZQ;
    if (!q.isActive() || q.isEmpty())
        return;
    if (restricted && !ListAllowed())
        return;
    const int id = q.fieldByName(QStringLiteral("warehouseid")).asInteger();
    const QString name = q.fieldByName(QStringLiteral("name")).asString();
    // Wrapped in a QByteArray so that the comparisons below look at the characters; comparing two
    // plain pointers would compare addresses.
    const QByteArray which(form);
    if (which == "Lager (magac. cene)")
        return OpenWarehouseInventory(m_dm, id, name);
    if (which == "Lager (cene sa robnih kart.)")
        return OpenInventoryStockPrice(m_dm, id, name);
    if (which == "Lager (atributi)")
        return OpenWarehouseInventoryAttribute(m_dm, id, name);
    if (which == "Trenutni lager (svi magacini)")
        return OpenInventoryAllWarehouses(m_dm);
    // The id also selects the scope: 0 stands for all warehouses, -1 for all MP warehouses, and a
    // real id for the chosen one.
    if (which == "Sa robnih kart. (svi magacini)")
        return OpenInventoryQuantity(m_dm, 0, name);
    if (which == "Sa robnih kart. (svi MP magacini)")
        return OpenInventoryQuantity(m_dm, -1, name);
    if (which == "Sa robnih kart. (izabrani magacin)")
        return OpenInventoryQuantity(m_dm, id, name);
    if (which == "Promet")
        return OpenTurnoverAllWarehouses(m_dm);
    if (which == "Stanje zaliha")
        return OpenStocksOverview(m_dm);
    // The sales book comes with its own package.
    pel::MessageDlg(pel::Format(QString::fromUtf8(PRD_FORM_NOT_AVAILABLE), {QString::fromUtf8(form)}),
                    pel::MessageKind::Information, pel::Ok);
}

void TWarehouseForm::SalesBookButtonClick()
{
    pel::Query &q = *m_dm.WarehouseZQ;
    // The order matters: ListAllowed reads the current row and is reached only when there is one.
    if (!q.isActive() || q.isEmpty() || !ListAllowed())
        return;
    // The console says itself when the wizard's package is missing.
    if (!m_dm.Console) {
        // Without a console the name goes to listButton, which shows its "not available" message
        // for a name it has no branch for.
        listButton(CMN_SALESBOOK_WIZ_NAME, true);
        return;
    }
    // The wizard receives the warehouse by name in one text, for example "warehouse:Centrala".
    m_dm.Console->RunWizard(QString::fromUtf8(CMN_SALESBOOK_WIZ_NAME),
                            QStringLiteral("warehouse:") + q.fieldByName(QStringLiteral("name")).asString());
}

void WarehouseManage(TProductDM &dm, QWidget *parent)
{
    TWarehouseForm form(dm, parent);
    // Hidden before the dialog is shown, which also switches off choosing by double click. The
    // result of the dialog is ignored, as a register has nothing to return.
    form.OKButton->hide();
    form.CloseButton->setText(QStringLiteral("&Zatvori"));
    TWarehouseForm::ShowModal(form);
}

bool GetWarehouse(TProductDM &dm, TWarehouseDesc &Desc, bool ByID, QWidget *parent)
{
    pel::Query &q = *dm.WarehouseZQ;
    if (ByID) {
        q.close();
        // The dialog may have left its filter on this shared query; without switching it off an
        // inactive warehouse would not be found.
        q.setFiltered(false);
        q.open();
        // Nothing in Desc has been written yet, so a missing id leaves the caller's values as they
        // were.
        if (!q.locate(QStringLiteral("warehouseid"), Desc.WarehouseID))
            return false;
    } else {
        TWarehouseForm form(dm, parent);
        form.OKButton->show();
        form.CloseButton->setText(QStringLiteral("&Otkaži"));
        TWarehouseForm::ShowModal(form);
        // Closing the dialog by any way other than OKButtonClick leaves Chosen false, and Desc is
        // then not changed.
        if (!form.Chosen)
            return false;
        Desc.WarehouseID = q.fieldByName(QStringLiteral("warehouseid")).asInteger();
    }
    Desc.Name = q.fieldByName(QStringLiteral("name")).asString();
    const QString priceType = q.fieldByName(QStringLiteral("pricetype")).asString();
    // An empty text has no first character to read, so a warehouse without a price type gets 'v'.
    Desc.PriceType = priceType.isEmpty() ? QLatin1Char('v') : priceType.at(0);
    Desc.Code = q.fieldByName(QStringLiteral("code")).asString();
    Desc.WarehouseCurrency = q.fieldByName(QStringLiteral("warehousecurrency")).asString();
    return true;
}

} // namespace product
