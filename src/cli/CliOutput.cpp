/*
 * Prints lines as UTF-8 with a trailing newline, results to stdout and errors to stderr. Output
 * renders a result set or a list of named values, either as tab-separated text or as indented
 * JSON, depending on its json flag.
 */
#include "cli/CliOutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cstdio>

namespace korvel::cli {

void printLine(const QString& text) { std::printf("%s\n", text.toUtf8().constData()); }
void printError(const QString& text) { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); }

void Output::table(const QStringList& columns, const std::vector<QVariantList>& rows) const
{
    if (json) {
        QJsonArray arr;
        for (const QVariantList& r : rows) {
            QJsonObject o;
            for (int i = 0; i < columns.size(); ++i)
                o.insert(columns[i], QJsonValue::fromVariant(r.value(i)));
            arr.append(o);
        }
        // trimmed drops the newline that toJson ends with, because printLine adds its own.
        printLine(QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Indented)).trimmed());
        return;
    }
    printLine(columns.join(QLatin1Char('\t')));
    for (const QVariantList& r : rows) {
        QStringList cells;
        // Text output prints every cell the row has, whatever the number of columns.
        for (const QVariant& v : r)
            cells << v.toString();
        printLine(cells.join(QLatin1Char('\t')));
    }
}

void Output::fields(const QList<QPair<QString, QVariant>>& items) const
{
    if (json) {
        QJsonObject o;
        for (const auto& [k, v] : items)
            o.insert(k, QJsonValue::fromVariant(v));
        printLine(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented)).trimmed());
        return;
    }
    for (const auto& [k, v] : items) {
        // A list as its items separated by commas, "none" when it is empty.
        const QString text = v.typeId() != QMetaType::QStringList ? v.toString()
            : v.toStringList().isEmpty()                          ? QStringLiteral("none")
                                                                  : v.toStringList().join(QStringLiteral(", "));
        printLine(k + QStringLiteral(": ") + text);
    }
}

} // namespace korvel::cli
