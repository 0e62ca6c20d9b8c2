#pragma once
// Each entry of a selection list holds a label for the operator and a value
// for the program (Qt::UserRole); the program reads the value, never the
// label.

#include <QList>
#include <QString>
#include <QVariant>

class QComboBox;

struct ListEntry {
    QString label;
    QVariant value;
};

// Empties and fills `list` and selects the entry that holds `value`, else
// the entry at `fallback`. A list marked "sorted" keeps its labels in GBK
// order with ASCII letters folded, which puts Chinese labels in pinyin
// order. Filling and selecting from here raise no selection event, so
// filling a list starts nothing.
void FillSelectionList(QComboBox *list, const QList<ListEntry> &entries, const QVariant &value, int fallback);

// The value of the chosen entry; none when nothing is chosen. Text typed
// into an editable list that names no entry leaves the entry chosen before
// in force.
QVariant ChosenValue(const QComboBox *list);

// Entries labelled with their numbers.
QList<ListEntry> NumberEntries(std::initializer_list<int> numbers);
