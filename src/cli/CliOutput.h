#pragma once
// Output of korvel-cli: plain text by default, JSON with --json.
#include <QJsonObject>
#include <QString>
#include <QVariantList>

namespace korvel::cli {

struct Output {
    bool json = false;
    // A result set: text as a tab-separated table with a header line, JSON as an array of objects.
    void table(const QStringList& columns, const std::vector<QVariantList>& rows) const;
    // Named findings: text as "name: value" lines (a list comma-separated, "none" when empty),
    // JSON as one object (a list as an array).
    void fields(const QList<QPair<QString, QVariant>>& items) const;
};

void printLine(const QString& text);
void printError(const QString& text);

} // namespace korvel::cli
