#pragma once
// The search-panel frame every module's navigator shows: a list of search criteria (caption and
// the text entered), a button that stores the entered texts as defaults and "Pronađi".
//
// Frames of one class share what is entered: the program-wide observer knows every living frame,
// a new frame takes the values of one already open, and "Pronađi" copies the values to the
// others. Defaults live in the local settings file, section = the frame's class name.
// Subclasses declare Q_OBJECT (the class name names the section), fill the criteria in
// SetSearchProps and call the base part last; their find handler calls the base part first.

#include <QList>
#include <QPointer>
#include <QWidget>

#include "pelcommon_export.h"

class QPushButton;
class QToolButton;
namespace pel {
class ValueListEditor;
}

class PELCOMMON_EXPORT TCustomNavigatorForm : public QWidget
{
    Q_OBJECT
public:
    explicit TCustomNavigatorForm(QWidget *parent = nullptr);
    ~TCustomNavigatorForm() override;

    // The class name without namespaces: the settings section and the sharing key.
    QString ClassName() const;

    // Fills the criteria (subclasses, then this part): loads the stored defaults, registers the
    // frame with the observer and takes the values of an open frame of the same class.
    virtual void SetSearchProps();
    // The module dataset's SQL built from the entered values.
    virtual QString ParseSQL() = 0;
    // Reads each criterion's stored default (empty when missing).
    void LoadDefaults();
    // Stores the entered texts as the defaults.
    void SaveDefaults();
    // "Pronađi" (subclasses run the search after this part): copies this frame's values to the
    // other frames of the same class.
    virtual void FindButtonClick();

    // Focuses the value column of the search list (when the navigator is shown).
    void FocusSearchList();
    // The entered text of a criterion.
    QString SearchValue(const QString &key) const;

    pel::ValueListEditor *SearchVLE = nullptr;
    QWidget *BottomPanel = nullptr;
    QToolButton *SaveSB = nullptr;
    QPushButton *FindButton = nullptr;

private:
    friend class TNavigatorObserver;
    void CopyValuesFrom(const TCustomNavigatorForm &other);
    bool m_registered = false;
};

// The living navigator frames, so that frames of one class share their values.
class PELCOMMON_EXPORT TNavigatorObserver
{
public:
    static TNavigatorObserver &instance();

    void Register(TCustomNavigatorForm *form);
    void Unregister(TCustomNavigatorForm *form);
    // Another registered frame of the same class, nullptr when none.
    TCustomNavigatorForm *Peer(const TCustomNavigatorForm *form) const;
    // Copies form's values into every other registered frame of its class, unless a copy is
    // already running.
    void Propagate(const TCustomNavigatorForm *form);
    int Count() const { return m_forms.size(); }

private:
    QList<TCustomNavigatorForm *> m_forms;
    bool m_copying = false;
};
