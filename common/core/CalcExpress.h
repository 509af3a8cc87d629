#pragma once
// A user formula over named variables (prices computed from other prices). The formula is parsed
// once into a tree when it or the variable list is set; calc evaluates the tree as often as needed.

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "pelcommon_export.h"

class PELCOMMON_EXPORT TCalcExpress : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Formula READ Formula WRITE init)
    Q_PROPERTY(QStringList Variables READ Variables WRITE SetVariables)

public:
    explicit TCalcExpress(QObject *parent = nullptr);
    ~TCalcExpress() override;

    QString Formula() const { return m_formula; }
    // Lower-cases and parses the formula; throws pel::Error "Error in formula." or "Wrong number.".
    // A failed parse leaves no tree.
    void init(const QString &formula);

    QStringList Variables() const { return m_variables; }
    // Copies the names and parses the formula again (names are resolved to their position).
    void SetVariables(const QStringList &variables);

    // Values[i] is the value of the i-th name of Variables. Throws pel::Error for a name missing
    // from Variables (empty text), division by zero and other invalid operations.
    long double calc(const std::vector<long double> &Values) const;

    struct Node;

private:
    void parse();

    QString m_formula;
    QStringList m_variables;
    std::unique_ptr<Node> m_tree;
};
