/*
 * Builds the product options page, fills it, stores it again, and wraps it in a dialog of its own.
 * The settings live in three places: most in the database, two in a local settings file, and the
 * image directory behind the data module's own getter and setter. CreateControls must come first,
 * as the other steps use its controls unchecked. Edits are stored only when ControlsToOptions
 * runs; it writes the database, then the file and image directory, then the data module's Options,
 * which other code such as the product search reads.
 */
#include "ProductOptionsTabUnit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/DBIniFiles.h"
#include "forms/DialogButtons.h"
#include "forms/RunCommand.h"
#include "forms/SmallDialogs.h"
#include "platform/IniFile.h"
#include "platform/Format.h"

#include "ProductDMUnit.h"
#include "ProductResourceStrings.h"

namespace product {

namespace {

// Section name in both the database settings and the local file; values stored under it would no
// longer be found if it changed.
const QString kProduct = QStringLiteral("Product");

QString boolText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

// The page shows the stored values as soon as it is made. The order of the two calls matters:
// OptionsToControls uses the control pointers, which are null until CreateControls has set them.
TProductOptionsTabFrame::TProductOptionsTabFrame(TProductDM &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("ProductOptionsTabFrame"));
    setProperty("HelpContext", 15015);
    CreateControls();
    OptionsToControls();
}

// Each control gets its field's name as object name, so it can be found by name as well as through
// the field. The small helpers take the fields by reference and set them.
void TProductOptionsTabFrame::CreateControls()
{
    auto *root = new QVBoxLayout(this);
    const auto browseRow = [this](QGroupBox *box, const char *label, QLineEdit *&edit, QPushButton *&button,
                                  const char *editName, const char *buttonName, const char *title) {
        auto *l = new QGridLayout(box);
        l->addWidget(new QLabel(QString::fromUtf8(label), box), 0, 0, 1, 2);
        edit = new QLineEdit(box);
        edit->setObjectName(QLatin1String(editName));
        button = new QPushButton(QStringLiteral("Pronađi..."), box);
        button->setObjectName(QLatin1String(buttonName));
        l->addWidget(edit, 1, 0);
        l->addWidget(button, 1, 1);
        // The handler runs long after this call, so it keeps its own copies of the pointer and
        // title.
        QLineEdit *e = edit;
        const QString t = QString::fromUtf8(title);
        connect(button, &QPushButton::clicked, this, pel::Command([e, t] {
                    const QString folder = BrowseDialog(t);
                    if (!folder.isEmpty())
                        e->setText(folder);
                }));
    };
    auto *images = new QGroupBox(QStringLiteral("Slike"), this);
    browseRow(images, "Direktorijum slika:", ImageDirectoryE, ImageDirectoryB, "ImageDirectoryE", "ImageDirectoryB",
              PRD_IMAGE_DIR_TITLE);
    root->addWidget(images);

    auto *options = new QGroupBox(QStringLiteral("Opcije"), this);
    auto *grid = new QGridLayout(options);
    int row = 0, col = 0;
    const auto check = [&](QCheckBox *&cb, const char *name, const char *caption) {
        cb = new QCheckBox(QString::fromUtf8(caption), options);
        cb->setObjectName(QLatin1String(name));
        grid->addWidget(cb, row, col);
        // Two boxes to a row: the first two go to (0,0) and (0,1), and the name option after them
        // starts row 1.
        if (++col == 2) {
            col = 0;
            ++row;
        }
    };
    check(UniqueProductCodeCB, "UniqueProductCodeCB", "Šifra (kod) proizvoda je jedinstvena");
    check(UniqueProductBarcodeCB, "UniqueProductBarcodeCB", "Barkod proizvoda je jedinstven");
    {
        // The box and its number share one grid cell, so they sit in a widget of their own.
        // check() places a lone check box, so the cell position is moved on by hand here.
        auto *w = new QWidget(options);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        UniqueProductNameCB = new QCheckBox(QStringLiteral("Ime proizvoda je jedinstveno"), w);
        UniqueProductNameCB->setObjectName(QStringLiteral("UniqueProductNameCB"));
        UniqueProductNameCharsNumSE = new QSpinBox(w);
        UniqueProductNameCharsNumSE->setObjectName(QStringLiteral("UniqueProductNameCharsNumSE"));
        // The lower limit is 1 because 0 is stored when the rule is off; the check box says that,
        // not the number.
        UniqueProductNameCharsNumSE->setRange(1, 100);
        UniqueProductNameCharsNumSE->setValue(100);
        // Matches the unticked box at the start; from then on the toggled signal keeps the number
        // usable only while the box is ticked.
        UniqueProductNameCharsNumSE->setEnabled(false);
        h->addWidget(UniqueProductNameCB);
        h->addWidget(UniqueProductNameCharsNumSE);
        h->addStretch();
        grid->addWidget(w, row, col);
        if (++col == 2) {
            col = 0;
            ++row;
        }
        connect(UniqueProductNameCB, &QCheckBox::toggled, UniqueProductNameCharsNumSE, &QWidget::setEnabled);
    }
    check(ProductCategoryRequiredCB, "ProductCategoryRequiredCB", "Kategorija proizvoda je obavezna");
    check(ProductCodeRequiredCB, "ProductCodeRequiredCB", "Kod proizvoda je obavezan");
    check(ProductNameUnchangeableCB, "ProductNameUnchangeableCB",
          "Ime i poreska stopa proizvoda su nepromenljivi ako je definisan PLU");
    check(ProductHideInPricesCB, "ProductHideInPricesCB", "Sakrij ulazne cene");
    check(OnlyLocalDefaultWarehouseProdsCB, "OnlyLocalDefaultWarehouseProdsCB",
          "Prikaži samo proizvode iz lokalnog podrazumevanog magacina");
    check(OnlyDocumentChangePricesCB, "OnlyDocumentChangePricesCB", "Dozvoli promenu cena samo kroz dokumente");
    check(ShowRatePriceCB, "ShowRatePriceCB", "Prikaži cenu po kursu");
    check(OnlyLowestProductCategoryAllowedCB, "OnlyLowestProductCategoryAllowedCB", "Samo najniži nivo kategorije je dozvoljen");
    check(SearchEqualCodeBarcodeCB, "SearchEqualCodeBarcodeCB", "Pretraži samo jednak kod ili barkod");
    check(ManufacturerNameRequiredCB, "ManufacturerNameRequiredCB", "Ime proizvođača je obavezno");
    check(AttributeStockCB, "AttributeStockCB", "Vodi evidenciju o zalihama atributa");
    check(LockRecommendedPriceRebateCB, "LockRecommendedPriceRebateCB", "Zaključaj prepor. cenu i rabat");
    check(ForeignNameRequiredCB, "ForeignNameRequiredCB", "Strano ime je obavezno");
    check(CheckProductAmountsCB, "CheckProductAmountsCB", "Proveri količine proizvoda");
    check(AutoProductCodeCB, "AutoProductCodeCB", "Automatski generiši šifru (kod)");
    check(AutoProductBarcodeCB, "AutoProductBarcodeCB", "Automatski generiši barkod");
    // The nineteen cells filled so far leave row 9 half used, so this moves on to row 10;
    // otherwise the first text field would land on top of the last box's row.
    ++row;
    const auto edit = [&](QLineEdit *&e, const char *name, const char *caption) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), options), row, 0);
        e = new QLineEdit(options);
        e->setObjectName(QLatin1String(name));
        grid->addWidget(e, row, 1);
        ++row;
    };
    edit(DefaultProductUnitNameE, "DefaultProductUnitNameE", "Podrazumevana jedinica mere:");
    edit(AutoProductCodeFormatE, "AutoProductCodeFormatE", "Format koda:");
    root->addWidget(options);

    auto *scanned = new QGroupBox(QStringLiteral("Skenirani dokumenti"), this);
    browseRow(scanned, "Direktorijum skeniranih dokumenata:", ScannedDocumentsDirectoryEdit, ScannedDocumentsDirectoryB,
              "ScannedDocumentsDirectoryEdit", "ScannedDocumentsDirectoryB", PRD_SCAN_DIR_TITLE);
    root->addWidget(scanned);
    root->addStretch();
}

// Without a connection the database options show their defaults, while the image directory and the
// two values from the settings file are still read. LoadOptions has to run before the copy, or the
// page would show what the data module held earlier.
void TProductOptionsTabFrame::OptionsToControls()
{
    ImageDirectoryE->setText(m_dm.GetProductImageDir());
    ProductOptions o; // the defaults
    if (m_dm.Connected()) {
        m_dm.LoadOptions();
        o = m_dm.Options;
    }
    AutoProductCodeCB->setChecked(o.AutoProductCode);
    AutoProductCodeFormatE->setText(o.AutoProductCodeFormat);
    UniqueProductCodeCB->setChecked(o.UniqueProductCode);
    ProductCodeRequiredCB->setChecked(o.ProductCodeRequired);
    AutoProductBarcodeCB->setChecked(o.AutoProductBarcode);
    UniqueProductBarcodeCB->setChecked(o.UniqueProductBarcode);
    SearchEqualCodeBarcodeCB->setChecked(o.SearchEqualCodeBarcode);
    // A number above 0 means the rule is on: 40 ticks the box and shows 40.
    if (o.UniqueProductNameCharsNum > 0) {
        UniqueProductNameCB->setChecked(true);
        UniqueProductNameCharsNumSE->setEnabled(true);
        UniqueProductNameCharsNumSE->setValue(o.UniqueProductNameCharsNum);
    }
    ProductCategoryRequiredCB->setChecked(o.ProductCategoryRequired);
    OnlyLowestProductCategoryAllowedCB->setChecked(o.OnlyLowestProductCategoryAllowed);
    ForeignNameRequiredCB->setChecked(o.ForeignNameRequired);
    ManufacturerNameRequiredCB->setChecked(o.ManufacturerNameRequired);
    ProductNameUnchangeableCB->setChecked(o.ProductNameUnchangeable);
    DefaultProductUnitNameE->setText(o.DefaultProductUnitName);
    CheckProductAmountsCB->setChecked(o.CheckProductAmounts);
    OnlyLocalDefaultWarehouseProdsCB->setChecked(o.OnlyLocalDefaultWarehouseProds);
    OnlyDocumentChangePricesCB->setChecked(o.OnlyDocumentChangePrices);
    LockRecommendedPriceRebateCB->setChecked(o.LockRecommendedPriceRebate);
    ShowRatePriceCB->setChecked(o.ShowRatePrice);
    AttributeStockCB->setChecked(o.AttributeStock);
    // These two are read whatever the connection. A missing key gives false for the price option,
    // and for the documents the folder "scanned" under the program's directory.
    const pel::IniFile local(m_dm.LocalSettingsPath());
    ProductHideInPricesCB->setChecked(local.readBool(kProduct, QStringLiteral("ProductHideInPrices"), false));
    ScannedDocumentsDirectoryEdit->setText(local.readString(
        kProduct, QStringLiteral("ScanDocDir"), QCoreApplication::applicationDirPath() + QStringLiteral("/scanned")));
}

// Stores in a fixed order with the database first: if that write throws, the settings file, the
// image directory and m_dm.Options keep their old values.
void TProductOptionsTabFrame::ControlsToOptions()
{
    // Joins two controls in one number: unticked gives 0, ticked with 40 gives 40. The spin box
    // can't go below 1, so a ticked box is not stored as off.
    const int n = UniqueProductNameCB->isChecked() ? UniqueProductNameCharsNumSE->value() : 0;
    // Both texts are prepared once, so that the database and the data module get the same value.
    const QString format = pel::singleLineText(AutoProductCodeFormatE->text());
    const QString unit = pel::singleLineText(DefaultProductUnitNameE->text());
    // The flags kept in the database, by key. A new flag needs an entry here, a line in the
    // Options copy below and one in OptionsToControls, or it is lost on one of the ways.
    // ProductHideInPrices is left out because it belongs to the settings file.
    const QList<std::pair<const char *, bool>> flags = {
        {"AutoProductCode", AutoProductCodeCB->isChecked()},
        {"UniqueProductCode", UniqueProductCodeCB->isChecked()},
        {"ProductCodeRequired", ProductCodeRequiredCB->isChecked()},
        {"AutoProductBarcode", AutoProductBarcodeCB->isChecked()},
        {"UniqueProductBarcode", UniqueProductBarcodeCB->isChecked()},
        {"SearchEqualCodeBarcode", SearchEqualCodeBarcodeCB->isChecked()},
        {"ProductCategoryRequired", ProductCategoryRequiredCB->isChecked()},
        {"OnlyLowestProductCategoryAllowed", OnlyLowestProductCategoryAllowedCB->isChecked()},
        {"ForeignNameRequired", ForeignNameRequiredCB->isChecked()},
        {"ManufacturerNameRequired", ManufacturerNameRequiredCB->isChecked()},
        {"ProductNameUnchangeable", ProductNameUnchangeableCB->isChecked()},
        {"CheckProductAmounts", CheckProductAmountsCB->isChecked()},
        {"OnlyLocalDefaultWarehouseProds", OnlyLocalDefaultWarehouseProdsCB->isChecked()},
        {"OnlyDocumentChangePrices", OnlyDocumentChangePricesCB->isChecked()},
        {"LockRecommendedPriceRebate", LockRecommendedPriceRebateCB->isChecked()},
        {"ShowRatePrice", ShowRatePriceCB->isChecked()},
        {"AttributeStock", AttributeStockCB->isChecked()}};
    QList<TDBIniValue> values;
    for (const auto &[key, on] : flags)
        values.append({kProduct, QLatin1String(key), boolText(on)});
    values.append({kProduct, QStringLiteral("AutoProductCodeFormat"), format});
    values.append({kProduct, QStringLiteral("UniqueProductNameCharsNum"), QString::number(n)});
    values.append({kProduct, QStringLiteral("DefaultProductUnitName"), unit});
    // One transaction: every database key or none.
    TDBIniFile(m_dm.ZConnection()).WriteValues(values);

    pel::IniFile local(m_dm.LocalSettingsPath());
    local.writeBool(kProduct, QStringLiteral("ProductHideInPrices"), ProductHideInPricesCB->isChecked());
    local.writeString(kProduct, QStringLiteral("ScanDocDir"), pel::singleLineText(ScannedDocumentsDirectoryEdit->text()));
    m_dm.SetProductImageDir(pel::singleLineText(ImageDirectoryE->text()));

    // Copies the stored values into the running program, so that the next product search, for
    // example, sees a changed warehouse or barcode option without a reload.
    ProductOptions &o = m_dm.Options;
    o.AutoProductCode = AutoProductCodeCB->isChecked();
    o.AutoProductCodeFormat = format;
    o.UniqueProductCode = UniqueProductCodeCB->isChecked();
    o.ProductCodeRequired = ProductCodeRequiredCB->isChecked();
    o.AutoProductBarcode = AutoProductBarcodeCB->isChecked();
    o.UniqueProductBarcode = UniqueProductBarcodeCB->isChecked();
    o.SearchEqualCodeBarcode = SearchEqualCodeBarcodeCB->isChecked();
    o.UniqueProductNameCharsNum = n;
    o.ProductCategoryRequired = ProductCategoryRequiredCB->isChecked();
    o.OnlyLowestProductCategoryAllowed = OnlyLowestProductCategoryAllowedCB->isChecked();
    o.ForeignNameRequired = ForeignNameRequiredCB->isChecked();
    o.ManufacturerNameRequired = ManufacturerNameRequiredCB->isChecked();
    o.ProductNameUnchangeable = ProductNameUnchangeableCB->isChecked();
    o.DefaultProductUnitName = unit;
    o.CheckProductAmounts = CheckProductAmountsCB->isChecked();
    o.OnlyLocalDefaultWarehouseProds = OnlyLocalDefaultWarehouseProdsCB->isChecked();
    o.OnlyDocumentChangePrices = OnlyDocumentChangePricesCB->isChecked();
    o.LockRecommendedPriceRebate = LockRecommendedPriceRebateCB->isChecked();
    o.ShowRatePrice = ShowRatePriceCB->isChecked();
    o.AttributeStock = AttributeStockCB->isChecked();
    // Kept in Options too, though its stored value is in the settings file and the page reads it
    // from there.
    o.ProductHideInPrices = ProductHideInPricesCB->isChecked();
}

// Puts the same page into a dialog. The page loads itself when it is made, so the dialog only has
// to decide between storing and dropping the changes.
TOptionsForm::TOptionsForm(TProductDM &dm, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("Opcije"));
    setProperty("HelpContext", 15015);
    auto *root = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    Frame = new TProductOptionsTabFrame(dm, PageControl);
    PageControl->addTab(Frame, QStringLiteral("Opšte"));
    root->addWidget(PageControl);
    // Sets both button pointers, so the captions and connections have to come after it.
    pel::AddOkCancelRow(this, root, OKButton, CancelButton);
    OKButton->setText(QStringLiteral("&U redu"));
    CancelButton->setText(QStringLiteral("&Otkaži"));
    connect(OKButton, &QPushButton::clicked, this, pel::Command([this] {
                // Storing comes before accept: if it throws, the dialog isn't closed as though it
                // had worked.
                Frame->ControlsToOptions();
                accept();
            }));
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace product
