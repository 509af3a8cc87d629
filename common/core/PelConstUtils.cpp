/*
 * Translates between stored one-character codes and their captions. Each table is a function-local
 * static, built on the first call and returned by reference. FillCaptions, CodeToCaption and
 * CaptionToCode work on whichever table they are given, and a macro wraps them in three named
 * routines per table.
 */
#include "core/PelConstUtils.h"

#include "core/CommonResourceStringUnit.h"

// Row order is the order of the pick lists, here "R" at index 0 and "K" at index 1. Inserting or
// moving a row shifts the index of those after it, for callers that pair a list index with a code.
// The same holds for the other tables.
const TCodeTable &DocTypeTable()
{
    static const TCodeTable t = {
        {"R", DOC_INV_CAPTION},
        {"K", DOC_REC_CAPTION},
        {"P", DOC_OFF_CAPTION},
        {"E", DOC_RESERVATION_CAPTION},
        {"S", DOC_REVERSE_CAPTION},
        {"H", DOC_CASH_CAPTION},
        {"Y", DOC_REQUEST_FOR_PROPOSAL_CAPTION},
        {"D", DOC_ORDER_CAPTION},
        {"M", DOC_RET_CAPTION},
        {"I", DOC_INTERNAL_TRANSFER_CAPTION},
        {"U", DOC_ININV_CAPTION},
        {"Z", DOC_CHARGE_CAPTION},
        {"A", DOC_ADVANCE_CAPTION},
        {"Q", DOC_INADVANCE_CAPTION},
        {"N", DOC_PRICE_CNG_CAPTION},
        {"O", DOC_INVENTORY_CAPTION},
        {"V", DOC_AMOUNT_CNG_IN_CAPTION},
        {"L", DOC_AMOUNT_CNG_OUT_CAPTION},
        {"F", DOC_AMOUNT_CNG_OUT_OFF_CAPTION},
        {"T", DOC_PRODUCTION_IN_CAPTION},
        {"G", DOC_PRODUCTION_OUT_CAPTION},
        {"C", DOC_COMMISSION_IN_CAPTION},
        {"W", DOC_COMMISSION_OUT_CAPTION},
    };
    return t;
}

// These codes are lower case and the lookup is case-sensitive: "r" is found here, "R" is not.
const TCodeTable &ProdTypeTable()
{
    static const TCodeTable t = {
        {"r", PROD_STOCK_CAPTION},
        {"u", PROD_SERVICE_CAPTION},
        {"m", PROD_MATERIAL_CAPTION},
        {"p", PROD_PRODUCT_CAPTION},
        {"l", PROD_SEMI_MANUF_CAPTION},
        {"o", PROD_ASSET_CAPTION},
        {"s", PROD_INVENTORY_CAPTION},
        {"k", PROD_COMM_STOCK_CAPTION},
    };
    return t;
}

// A code means something only together with its table: "P" is METH_PLAN_PRICE_CAPT here,
// DOC_OFF_CAPTION in DocTypeTable and ERRAND_PROD_CAPTION in ErrandTable.
const TCodeTable &MethodTable()
{
    static const TCodeTable t = {
        {"I", METH_AVR_IN_PRICE_CAPT},
        {"O", METH_OUT_PRICE_CAPT},
        {"P", METH_PLAN_PRICE_CAPT},
        {"F", METH_FIFO_CAPT},
        {"L", METH_LIFO_CAPT},
    };
    return t;
}

const TCodeTable &PriceTable()
{
    static const TCodeTable t = {{"m", PRICE_RETAIL_CAPTION}, {"v", PRICE_WAREHOUSE_CAPTION}};
    return t;
}

const TCodeTable &BankTable()
{
    static const TCodeTable t = {{"I", BANK_STATEMENT_CAPTION}, {"B", BANK_CASH_CAPTION}};
    return t;
}

const TCodeTable &ErrandTable()
{
    static const TCodeTable t = {{"R", ERRAND_WORK_CAPTION}, {"T", ERRAND_TRANS_CAPTION}, {"P", ERRAND_PROD_CAPTION}};
    return t;
}

// "m", "r" and "o" also occur in ProdTypeTable with other captions, so a code passed to the wrong
// table's routine can return a plausible but wrong caption instead of an empty text.
const TCodeTable &ProdCostTable()
{
    static const TCodeTable t = {{"m", PROD_COST_MATERIAL_CAP}, {"r", PROD_COST_WORK_CAP}, {"o", PROD_COST_GENERAL_CAP}};
    return t;
}

const TCodeTable &FATable()
{
    static const TCodeTable t = {
        {"A", FA_DOC_DEPR_CAPTION},
        {"N", FA_DOC_PURCHASE_CAPTION},
        {"P", FA_DOC_ALIEN_CAPTION},
        {"U", FA_DOC_INVEST_CAPTION},
    };
    return t;
}

const TCodeTable &SrvTable()
{
    static const TCodeTable t = {{"N", SRV_DOC_ERRAND_CAPTION}, {"L", SRV_DOC_SHEET_CAPTION}};
    return t;
}

const TCodeTable &DataTable()
{
    static const TCodeTable t = {{"s", DATA_STR_CAPTION}, {"i", DATA_INT_CAPTION}, {"f", DATA_FLT_CAPTION}};
    return t;
}

const TCodeTable &CRMTable()
{
    static const TCodeTable t = {
        {"O", CRM_OPPORTUNITY_CAPTION},
        {"N", CRM_NOTE_CAPTION},
        {"M", CRM_MAIL_CAPTION},
        {"L", CRM_LOG_CAPTION},
        {"A", CRM_APPOINTMENT_CAPTION},
        {"T", CRM_TASK_CAPTION},
        {"R", CRM_LETTER_CAPTION},
        {"C", CRM_CONTRACT_CAPTION},
    };
    return t;
}

const TCodeTable &SalaryTable()
{
    static const TCodeTable t = {{"Z", SALARY_REGULAR_CAPTION}, {"B", SALARY_SICK_CAPTION}, {"P", SALARY_TRANSPORT_CAPTION}};
    return t;
}

const TCodeTable &ReceptionTable()
{
    static const TCodeTable t = {{"R", RECEPTION_RESERVATION_CAPTION}, {"A", RECEPTION_ACCOMMODATION_CAPTION}};
    return t;
}

// Appends without clearing. The list must be empty beforehand if its indexes are to match the
// table's rows; a second fill would repeat the captions.
void FillCaptions(const TCodeTable &table, QStringList &list)
{
    for (const TCodeCaption &row : table)
        list << QString::fromUtf8(row.Caption);
}

// Scans from the top and stops at the first match. With PriceTable, "v" passes the "m" row and
// returns PRICE_WAREHOUSE_CAPTION, while "V" or an empty code matches no row.
QString CodeToCaption(const TCodeTable &table, const QString &code)
{
    for (const TCodeCaption &row : table)
        if (code == QLatin1String(row.Code))
            return QString::fromUtf8(row.Caption);
    return {};
}

// The caption must match exactly, including case and spaces. Captions therefore have to be
// distinct within a table: if two rows shared one, the code of the first would be returned for
// both.
QString CaptionToCode(const TCodeTable &table, const QString &caption)
{
    for (const TCodeCaption &row : table)
        if (caption == QString::fromUtf8(row.Caption))
            return QString::fromLatin1(row.Code);
    return {};
}

// Takes the name of the table function, which each generated body calls, then the fill,
// code-to-caption and caption-to-code names. The last two have the same signature, so swapping
// them would still compile but translate in the wrong direction.
#define PEL_CODE_TABLE_ROUTINES(table, fill, toCaption, toCode)                     \
    void fill(QStringList &list) { FillCaptions(table(), list); }                   \
    QString toCaption(const QString &code) { return CodeToCaption(table(), code); } \
    QString toCode(const QString &caption) { return CaptionToCode(table(), caption); }

// This line defines FillDocCaptions, GetDocDescription and GetDocName; GetDocDescription("R")
// gives DOC_INV_CAPTION and GetDocName turns that caption back into "R". In each line the last
// routine returns a code, whether its name ends in Name or Type.
PEL_CODE_TABLE_ROUTINES(DocTypeTable, FillDocCaptions, GetDocDescription, GetDocName)
PEL_CODE_TABLE_ROUTINES(ProdTypeTable, FillProdTypeCaptions, GetProdTypeCaption, GetProdTypeName)
PEL_CODE_TABLE_ROUTINES(MethodTable, FillMethodCaptions, GetMethodCaption, GetMethodName)
PEL_CODE_TABLE_ROUTINES(PriceTable, FillPriceCaptions, GetPriceDescription, GetPriceName)
PEL_CODE_TABLE_ROUTINES(BankTable, FillBankCaptions, GetBankDescription, GetBankName)
PEL_CODE_TABLE_ROUTINES(ErrandTable, FillErrandCaptions, GetErrandDescription, GetErrandName)
PEL_CODE_TABLE_ROUTINES(ProdCostTable, FillProdCostCaptions, GetProdCostCaption, GetProdCostType)
PEL_CODE_TABLE_ROUTINES(FATable, FillFACaptions, GetFADescription, GetFAName)
PEL_CODE_TABLE_ROUTINES(SrvTable, FillSrvCaptions, GetSrvCaption, GetSrvName)
PEL_CODE_TABLE_ROUTINES(DataTable, FillDataCaptions, GetDataCaption, GetDataName)
PEL_CODE_TABLE_ROUTINES(CRMTable, FillCRMCaptions, GetCRMCaption, GetCRMType)
PEL_CODE_TABLE_ROUTINES(SalaryTable, FillSalaryCaptions, GetSalaryCaption, GetSalaryType)
PEL_CODE_TABLE_ROUTINES(ReceptionTable, FillReceptionCaptions, GetReceptionCaption, GetReceptionType)

#undef PEL_CODE_TABLE_ROUTINES

void FillDocNames(QStringList &list)
{
    // Walks the same table as FillDocCaptions, so when both lists start empty, entry i of one
    // belongs to entry i of the other.
    for (const TCodeCaption &row : DocTypeTable())
        list << QString::fromLatin1(row.Code);
}
