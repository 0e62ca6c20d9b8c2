/*
 * Splits CSV text into records of fields, then keys each later record by the names in the first. A
 * file that can't be opened and one with only a header both give no rows.
 */
#pragma once
// A journal read back as a spreadsheet or a script reads it: RFC 4180
// fields, the header row naming the columns.

#include <QFile>
#include <QHash>
#include <QList>
#include <QString>

using JournalRow = QHash<QString, QString>;

inline QList<QStringList> CsvRecords(const QString &text)
{
    QList<QStringList> records;
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // A doubled quote inside quotes stands for one: "a""b" reads as a"b. This must be
            // tested before the closing quote.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            fields << field;
            records << fields;
            fields.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // A last record without CR LF is kept; after a final CR LF both are empty and no blank record
    // is added.
    if (!field.isEmpty() || !fields.isEmpty())
        records << (fields << field);
    return records;
}

inline QList<JournalRow> JournalRows(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QStringList> records = CsvRecords(QString::fromUtf8(file.readAll()));
    QList<JournalRow> rows;
    for (int r = 1; r < records.size(); ++r) {
        JournalRow row;
        // A short record just lacks its last columns; cells beyond the header are dropped.
        for (int c = 0; c < records[0].size() && c < records[r].size(); ++c)
            row.insert(records[0][c], records[r][c]);
        rows << row;
    }
    return rows;
}
