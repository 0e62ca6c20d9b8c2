// What every selection list shares: entries with values, a sorted list's
// order, a choice read as a value.

#include "SelectionLists.h"

#include "Gbk.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

int CompareFolded(const QByteArray &a, const QByteArray &b)
{
    const int n = int(qMin(a.size(), b.size()));
    for (int i = 0; i < n; ++i) {
        // Compared as unsigned, so that GBK bytes from 0x80 up sort after ASCII even where char is
        // signed.
        const auto ca = static_cast<unsigned char>(FoldAscii(a[i]));
        const auto cb = static_cast<unsigned char>(FoldAscii(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // With one label a prefix of the other, the shorter comes first: "COM1" against "COM10" gives
    // 4 - 5 = -1.
    return int(a.size()) - int(b.size());
}

// Scans past every label that sorts before or equal to the new one, so equal labels stay in the
// order they were added. The list must already be in order, which holds when it is filled from
// empty through here.
int SortedPosition(const QComboBox *list, const QString &label)
{
    const QByteArray gbk = Gbk::FromUnicode(label);
    int index = 0;
    while (index < list->count() && CompareFolded(Gbk::FromUnicode(list->itemText(index)), gbk) <= 0)
        ++index;
    return index;
}

} // namespace

void FillSelectionList(QComboBox *list, const QList<ListEntry> &entries, const QVariant &value, int fallback)
{
    const QSignalBlocker quiet(list);
    list->clear();
    const bool sorted = list->property("sorted").toBool();
    for (const ListEntry &entry : entries)
        list->insertItem(sorted ? SortedPosition(list, entry.label) : list->count(), entry.label, entry.value);
    const int index = list->findData(value);
    // A fallback at or beyond the end, as in an empty list, selects nothing.
    list->setCurrentIndex(index >= 0 ? index : (fallback < list->count() ? fallback : -1));
}

QVariant ChosenValue(const QComboBox *list)
{
    return list->itemData(list->currentIndex());
}

QList<ListEntry> NumberEntries(std::initializer_list<int> numbers)
{
    QList<ListEntry> entries;
    for (int n : numbers)
        entries.append({QString::number(n), n});
    return entries;
}
