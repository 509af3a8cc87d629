#pragma once
// The text of a stored query, without database or widgets: the cutting into segments and
// statements, the parameter names and types, the description lines, the table names of ALTER
// and DROP, and the checks a typed or picked value must pass before it goes into the text.

#include <QString>
#include <QStringList>

namespace querywizard {

// The fifteen type words of a parameter, by index.
const QStringList &ParamTypes();

enum TParamType {
    ptString = 0, ptFloat, ptDate, ptPartnerId, ptProductId, ptProductIds, ptCategoryPrIds, ptDocumentId,
    ptWarehouseId, ptUserId, ptLoggedUserId, ptLoggedUserName, ptDocumentType, ptStatementType, ptPartnerType
};

// Cut at every '[' (which opens a segment) and after every ']' (which closes one); joined, the
// segments give the text back unchanged.
QStringList SplitSegments(const QString &Text);
bool IsParamToken(const QString &Segment);
// The text between the brackets of a token.
QString TokenInner(const QString &Segment);
// "type:name" -> name and type word; without ':' the whole text is the name.
void ParseParameterName(const QString &Inner, QString &Name, QString &TypeWord);
// 0..14, or -1 for an empty or unknown word (case ignored).
int GetParameterTypeIndex(const QString &TypeWord);
// The statements of a text: lines starting with "###" end one; other lines are joined, each
// followed by a blank; empty statements are dropped.
QStringList SplitStatements(const QString &Text);
// The pieces after "### *" of the description lines: a non-empty one adds its trimmed text and
// a blank, an empty one a line break.
QString ReportDescription(const QString &Text);
QString GetTableNameFromAlterSQL(const QString &Statement);
QString GetTableNameFromDropSQL(const QString &Statement);

// The command a statement is refused for, checked on its first word whatever blank follows
// it: "DELETE" always, "DROP" unless it is a DROP TABLE IF EXISTS, "ALTER" (TableToCheck set)
// and "DROP TABLE IF EXISTS" (TableToCheck set) only when that table exists.
enum class TStatementCheck { Runs, Refused, RefusedIfTableExists };
TStatementCheck CheckStatement(const QString &Statement, QString &Command, QString &TableToCheck);
// Whether a statement runs as a select (its rows are the result).
bool IsSelect(const QString &Statement);

// The text a parameter value is put into the query as, by its type: texts and list values with
// backslashes and apostrophes escaped, a float as a number written with '.', ids and id lists as
// integers, a date only as a valid yyyy-mm-dd. False when the value does not fit its type.
bool SafeParamValue(int TypeIndex, const QString &Value, QString &Out);

} // namespace querywizard
