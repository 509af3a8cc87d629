/*
 * Finds products through the product module and, where a choice is needed, lets the user pick one
 * in a popup list. The free functions run the first search, hand the hits to a TSelectProductForm
 * and read the chosen description back after its modal loop ends. Inside the form, Products and
 * the lines of the list model run in parallel, so a row number serves as an index into both.
 * Typing in the search field replaces Products and refills the list, which is why the result is
 * taken from the form and not from the first search.
 */
#include "SelectProductUnit.h"

#include <QFont>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>
#include <QVBoxLayout>

#include "core/CommonResourceStringUnit.h"
#include "forms/RunCommand.h"
#include "forms/WheelToKeys.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "plugin/IConsole.h"

#include "core/InvoiceDMUnit.h"
#include "ItemEntryStrings.h"

namespace document {

namespace {

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// Fetches the product module from the console. When there is no console or no such module it shows
// the error box itself and returns an empty pointer, so callers just stop without reporting again.
pel::IntfPtr<IProduct> productModule(TInvoiceDM &DM)
{
    pel::IntfPtr<IProduct> product;
    IConsole *console = DM.Console();
    if (!console || !console->FindModule(product) || !product) {
        pel::MessageDlg(pel::Format(S(CMN_NO_MODULE), {S(CMN_MOD_PRODUCT_NAME)}), pel::MessageKind::Error, pel::Ok);
        return {};
    }
    return product;
}

// Shows the popup over Products; true with Desc on a choice.
bool showPopup(TInvoiceDM &DM, TSelectProductForm &Form, int Left, int Bottom, TProductDesc &Desc)
{
    Form.FillList();
    // Bottom is the lower edge, so the height is subtracted to get the top: with the initial
    // height of 220 and Bottom 600 the popup starts at 380.
    Form.move(Left, Bottom - Form.height());
    Form.exec();
    // SelectedIndex starts at 0, a valid row, so Selected is what tells a choice from a popup
    // closed with Escape. The range check keeps the index within Products as they are now, after
    // any further searches.
    if (!Form.Selected || Form.SelectedIndex < 0 || Form.SelectedIndex >= Form.Products.size())
        return false;
    Desc = Form.Products.at(Form.SelectedIndex);
    Q_UNUSED(DM);
    return true;
}

} // namespace

TSelectProductForm::TSelectProductForm(TInvoiceDM &DM, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint), m_dm(DM)
{
    buildForm();
}

void TSelectProductForm::buildForm()
{
    setObjectName(QStringLiteral("SelectProductForm"));
    setWindowTitle(QStringLiteral("Izaberite proizvod"));
    resize(844, 220);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ListBox = new QListView(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The lines are text laid out in columns, which only line up in a fixed-width font. The
    // system's own fixed font stands second, for machines without the first.
    mono.setFamilies({QStringLiteral("Lucida Console"), mono.family()});
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(12);
    ListBox->setFont(mono);
    // Lines are cut to their columns, never wrapped; thousands of them lay out at once.
    ListBox->setWordWrap(false);
    ListBox->setUniformItemSizes(true);
    ListBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    m_model = new QStringListModel(this);
    ListBox->setModel(m_model);
    layout->addWidget(ListBox, 1);
    BottomPanel = new QWidget(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    BottomPanel->setFixedHeight(29);
    auto *bottom = new QVBoxLayout(BottomPanel);
    bottom->setContentsMargins(2, 2, 2, 2);
    SearchNameEdit = new QLineEdit(BottomPanel);
    SearchNameEdit->setObjectName(QStringLiteral("SearchNameEdit"));
    bottom->addWidget(SearchNameEdit);
    layout->addWidget(BottomPanel);
    // Both widgets send their key events through eventFilter first, so Enter and Escape act the
    // same whichever of them has the focus.
    ListBox->installEventFilter(this);
    SearchNameEdit->installEventFilter(this);
    connect(ListBox, &QListView::doubleClicked, this, pel::Command([this] { ChooseSelected(); }));
}

void TSelectProductForm::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // The code and barcode look-ups hide the panel before showing the popup, and then the list
    // takes the keyboard. isHidden reports that explicit hiding, whether or not the window itself
    // is visible yet.
    if (!BottomPanel->isHidden())
        SearchNameEdit->setFocus();
    else
        ListBox->setFocus();
}

QStringList TSelectProductForm::Lines() const
{
    return m_model->stringList();
}

// Returns -1 when no row is current, as in an empty list; ChooseSelected and the arrow keys rely
// on that.
int TSelectProductForm::CurrentIndex() const
{
    const QModelIndex i = ListBox->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TSelectProductForm::SetCurrentIndex(int Index)
{
    // An index out of range is ignored, so callers may pass 0 for an empty list or a computed -1
    // without checking first.
    if (Index < 0 || Index >= m_model->rowCount())
        return;
    ListBox->setCurrentIndex(m_model->index(Index));
}

void TSelectProductForm::FillList()
{
    // Stock is read from the database for the pattern and code layout only; the barcode layout
    // gets an empty table.
    const QHash<int, LookupStock> stock = Layout == LookupLayout::PatternOrCode
        ? ReadLookupStock(*m_dm.ZConnection(), Products, WarehouseID)
        : QHash<int, LookupStock>();
    m_model->setStringList(ProductLookupLines(Products, Layout, WarehouseID, stock, DocType, OnlyAvailable));
    SetCurrentIndex(0);
}

void TSelectProductForm::SearchAgain(const QString &Text)
{
    pel::HourGlass wait;
    const pel::IntfPtr<IProduct> product = productModule(m_dm);
    if (!product)
        return;
    // The flags select the kind of search: both false is by name, the last one true is by barcode,
    // the first one true is by code. A later search runs only when the one before found nothing.
    TProductDescArr found = product->GetProduct(Text, false, false);
    if (found.isEmpty())
        found = product->GetProduct(Text, false, true);
    if (found.isEmpty())
        found = product->GetProduct(Text, true, false);
    // An empty result is stored as well, so a text that matches nothing empties the list. Without
    // the product module the method has already returned and the old list stays.
    Products = found;
    FillList();
}

void TSelectProductForm::ChooseSelected()
{
    const int row = CurrentIndex();
    if (row < 0 || row >= Products.size())
        return;
    // Unavailable products are recognised by the marker text at the start of their line, so this
    // check depends on how ProductLookupLines begins such a line. The popup stays open for another
    // choice.
    if (m_model->stringList().at(row).startsWith(S(SELECT_PRODUCT_NOT_AVAILABLE)))
        return;
    Selected = true;
    SelectedIndex = row;
    accept();
}

// Watches the keys of the list and the search field. Returning true swallows the key, which keeps
// the widget and the dialog from handling it a second time; the rest goes on to its normal
// handling.
bool TSelectProductForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched != ListBox && Watched != SearchNameEdit)
        return QDialog::eventFilter(Watched, Event);
    if (Event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(Event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            pel::RunCommand([this] { ChooseSelected(); });
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        case Qt::Key_Up:
            // In the search field the arrows move the list's row while the focus and the typed
            // text stay put. When the list has the focus it handles the arrows itself.
            if (Watched == SearchNameEdit) {
                SetCurrentIndex(std::max(0, CurrentIndex() - 1));
                return true;
            }
            break;
        case Qt::Key_Down:
            if (Watched == SearchNameEdit) {
                // Stops at the last row: with 10 rows and row 9 current, min(9, 10) stays at 9. An
                // empty list gives min(-1, 0) = -1, which SetCurrentIndex ignores.
                SetCurrentIndex(std::min(static_cast<int>(m_model->rowCount()) - 1, CurrentIndex() + 1));
                return true;
            }
            break;
        default:
            break;
        }
    } else if (Event->type() == QEvent::KeyRelease && Watched == SearchNameEdit) {
        // The search waits for the key's release, because this filter sees a key press before the
        // field has put the character into its text.
        const auto *key = static_cast<QKeyEvent *>(Event);
        switch (key->key()) {
        // Searching on these releases would refill the list and select its first row again,
        // undoing the move the arrow press has just made.
        case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Escape: case Qt::Key_Up: case Qt::Key_Down:
            break;
        default:
            // A held key sends repeated releases; skipping them searches once, when it is let go.
            // An emptied field does not search, so the last list stays.
            if (!key->isAutoRepeat() && !SearchNameEdit->text().isEmpty())
                pel::RunCommand([this] { SearchAgain(SearchNameEdit->text()); });
            break;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------------------------
// The look-ups

bool ProductByPattern(TInvoiceDM &DM, const QString &Pattern, int WarehouseID, TProductDesc &Desc, int Left,
                      int Bottom, const QString &DocType, bool OnlyAvailable)
{
    TProductDescArr found;
    {
        // The block ends the wait cursor's lifetime before the popup opens, so it does not last
        // through the user's choice.
        pel::HourGlass wait;
        const pel::IntfPtr<IProduct> product = productModule(DM);
        if (!product)
            return false;
        found = product->GetProduct(Pattern, false, false);
        if (found.isEmpty())
            found = product->GetProduct(Pattern, false, true);
    }
    // The popup opens whatever the number of hits, even for one or none, since its search field
    // lets the user go on from the given pattern.
    TSelectProductForm form(DM);
    form.Products = found;
    form.WarehouseID = WarehouseID;
    form.DocType = DocType;
    form.OnlyAvailable = OnlyAvailable;
    // Text set from code raises no key events, so this does not start a search and the hits found
    // above stay in the list.
    form.SearchNameEdit->setText(Pattern);
    pel::WheelToKeys::Holder wheel;
    return showPopup(DM, form, Left, Bottom, Desc);
}

bool ProductByCode(TInvoiceDM &DM, const QString &Code, int WarehouseID, TProductDesc &Desc, int Left, int Bottom,
                   const QString &DocType, bool OnlyAvailable)
{
    TProductDescArr found;
    {
        pel::HourGlass wait;
        const pel::IntfPtr<IProduct> product = productModule(DM);
        if (!product)
            return false;
        found = product->GetProduct(Code, true, false);
    }
    // A single hit is returned at once with no popup. With several, or none, the list opens
    // without its search field.
    if (found.size() == 1) {
        Desc = found.first();
        return true;
    }
    TSelectProductForm form(DM);
    form.Products = found;
    form.WarehouseID = WarehouseID;
    form.DocType = DocType;
    form.OnlyAvailable = OnlyAvailable;
    form.BottomPanel->hide();
    // Lives until the function returns, and so covers the whole modal run of the popup.
    pel::WheelToKeys::Holder wheel;
    return showPopup(DM, form, Left, Bottom, Desc);
}

bool ProductByBarCode(TInvoiceDM &DM, const QString &Barcode, TProductDesc &Desc, int Left, int Bottom)
{
    TProductDescArr found;
    {
        pel::HourGlass wait;
        const pel::IntfPtr<IProduct> product = productModule(DM);
        if (!product)
            return false;
        found = product->GetProduct(Barcode, false, true);
    }
    if (found.size() == 1) {
        Desc = found.first();
        return true;
    }
    TSelectProductForm form(DM);
    form.Products = found;
    // Must be set before showPopup, whose FillList call reads it to choose the line format and to
    // skip the stock query. No warehouse or document type is passed on here.
    form.Layout = LookupLayout::Barcode;
    form.BottomPanel->hide();
    pel::WheelToKeys::Holder wheel;
    return showPopup(DM, form, Left, Bottom, Desc);
}

// The barcode has to resolve to one product and attribute inside the module, whose answer is
// returned as it is. No popup opens, so the two position arguments are left unnamed.
bool ProductAttributeByBarCode(TInvoiceDM &DM, const QString &Barcode, TProductDesc &Desc, int &ProductAttributeID,
                               int, int)
{
    const pel::IntfPtr<IProduct> product = productModule(DM);
    if (!product)
        return false;
    return product->GetProductAttribute(Barcode, Desc, ProductAttributeID);
}

} // namespace document
