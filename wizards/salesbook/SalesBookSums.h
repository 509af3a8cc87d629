#pragma once
// The PK-1 book's sums per document, tax rate and product type, worked out here from the items'
// stored amounts. Grouping 190,000 item rows on the server costs it a temporary table with a
// DECIMAL update per sum and row, several times what streaming the rows does; here the sums are
// kept in whole units of their last decimal, so each one is the exact value the server's DECIMAL
// arithmetic gives, turned into the nearest double just as a fetched DECIMAL is.

#include <QDate>
#include <QString>
#include <QVector>

#include <optional>

#include "SalesBookRows.h"

namespace salesbookwizard {

// A document of the book with what its items' sums depend on.
struct TPkDocument
{
    int DocumentID = 0;
    QDate DocumentDate;
    QString DocumentType;
    QString Number;
    bool DocReturn = false;
    QString DocumentCurrency;
    int ExchangeListID = 0;
    std::optional<int> ChargeTypeID;
};

// One item with its stored amounts in millionths (the columns hold six decimals).
struct TPkItem
{
    int DocumentID = 0;
    int Sort = 0;
    int ItemID = 0;
    qint64 Quantity = 0, Price = 0, Price2 = 0, Rebate = 0, TaxValue = 0, InTax = 0, ItemValue = 0;
    QString RebateType;
    std::optional<QString> ProductType; // none: the item has no product
    QString Note;
};

// The rows of the documents (in the order given; documents without items give none), each
// document's items summed by tax rate and product type, the rows of a document ordered by rate
// and then type (no product first). The note and type shown are those of the group's first item
// by its place in the document. Empty when an amount outgrows the exact arithmetic here (far
// beyond any real document): the caller then lets the server sum.
std::optional<QVector<TPkDocRow>> SumPkItems(const QVector<TPkDocument> &Documents, const QVector<TPkItem> &Items);

} // namespace salesbookwizard
