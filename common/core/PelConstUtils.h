#pragma once
// The one-character code tables of stored data (document type, product type, price kind, ...) and
// the routines that fill pick lists with their captions and translate in both directions. A pick
// list filled here keeps table order, so the chosen entry's index is also the code's index.
// Codes compare case-sensitively; a translation that finds nothing gives an empty text.

#include <QList>
#include <QString>
#include <QStringList>

#include "pelcommon_export.h"

struct TCodeCaption
{
    const char *Code;
    const char *Caption;
};

using TCodeTable = QList<TCodeCaption>;

PELCOMMON_EXPORT const TCodeTable &DocTypeTable();
PELCOMMON_EXPORT const TCodeTable &ProdTypeTable();
PELCOMMON_EXPORT const TCodeTable &MethodTable();
PELCOMMON_EXPORT const TCodeTable &PriceTable();
PELCOMMON_EXPORT const TCodeTable &BankTable();
PELCOMMON_EXPORT const TCodeTable &ErrandTable();
PELCOMMON_EXPORT const TCodeTable &ProdCostTable();
PELCOMMON_EXPORT const TCodeTable &FATable();
PELCOMMON_EXPORT const TCodeTable &SrvTable();
PELCOMMON_EXPORT const TCodeTable &DataTable();
PELCOMMON_EXPORT const TCodeTable &CRMTable();
PELCOMMON_EXPORT const TCodeTable &SalaryTable();
PELCOMMON_EXPORT const TCodeTable &ReceptionTable();

// Generic forms over any table.
PELCOMMON_EXPORT void FillCaptions(const TCodeTable &table, QStringList &list);
PELCOMMON_EXPORT QString CodeToCaption(const TCodeTable &table, const QString &code);
PELCOMMON_EXPORT QString CaptionToCode(const TCodeTable &table, const QString &caption);

// Document types
PELCOMMON_EXPORT void FillDocCaptions(QStringList &list);
PELCOMMON_EXPORT void FillDocNames(QStringList &list);
PELCOMMON_EXPORT QString GetDocDescription(const QString &code);
PELCOMMON_EXPORT QString GetDocName(const QString &caption);
// Product types
PELCOMMON_EXPORT void FillProdTypeCaptions(QStringList &list);
PELCOMMON_EXPORT QString GetProdTypeCaption(const QString &code);
PELCOMMON_EXPORT QString GetProdTypeName(const QString &caption);
// Stock-valuation methods
PELCOMMON_EXPORT void FillMethodCaptions(QStringList &list);
PELCOMMON_EXPORT QString GetMethodCaption(const QString &code);
PELCOMMON_EXPORT QString GetMethodName(const QString &caption);
// Price kinds
PELCOMMON_EXPORT void FillPriceCaptions(QStringList &list);
PELCOMMON_EXPORT QString GetPriceDescription(const QString &code);
PELCOMMON_EXPORT QString GetPriceName(const QString &caption);
// Bank statement kinds
PELCOMMON_EXPORT void FillBankCaptions(QStringList &list);
PELCOMMON_EXPORT QString GetBankDescription(const QString &code);
PELCOMMON_EXPORT QString GetBankName(const QString &caption);
// Errand kinds
PELCOMMON_EXPORT void FillErrandCaptions(QStringList &list);
PELCOMMON_EXPORT QString GetErrandDescription(const QString &code);
PELCOMMON_EXPORT QString GetErrandName(const QString &caption);
// Production cost kinds
PELCOMMON_EXPORT void FillProdCostCaptions(QStringList &list);
PELCOMMON_EXPORT QString GetProdCostCaption(const QString &code);
PELCOMMON_EXPORT QString GetProdCostType(const QString &caption);
// Fixed-asset document kinds
PELCOMMON_EXPORT void FillFACaptions(QStringList &list);
PELCOMMON_EXPORT QString GetFADescription(const QString &code);
PELCOMMON_EXPORT QString GetFAName(const QString &caption);
// Service document kinds
PELCOMMON_EXPORT void FillSrvCaptions(QStringList &list);
PELCOMMON_EXPORT QString GetSrvCaption(const QString &code);
PELCOMMON_EXPORT QString GetSrvName(const QString &caption);
// Data kinds of user-defined attributes
PELCOMMON_EXPORT void FillDataCaptions(QStringList &list);
PELCOMMON_EXPORT QString GetDataCaption(const QString &code);
PELCOMMON_EXPORT QString GetDataName(const QString &caption);
// CRM activity kinds
PELCOMMON_EXPORT void FillCRMCaptions(QStringList &list);
PELCOMMON_EXPORT QString GetCRMCaption(const QString &code);
PELCOMMON_EXPORT QString GetCRMType(const QString &caption);
// Salary kinds
PELCOMMON_EXPORT void FillSalaryCaptions(QStringList &list);
PELCOMMON_EXPORT QString GetSalaryCaption(const QString &code);
PELCOMMON_EXPORT QString GetSalaryType(const QString &caption);
// Reception kinds
PELCOMMON_EXPORT void FillReceptionCaptions(QStringList &list);
PELCOMMON_EXPORT QString GetReceptionCaption(const QString &code);
PELCOMMON_EXPORT QString GetReceptionType(const QString &caption);
