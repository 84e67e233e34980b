#pragma once
// A temporary installation made from the real system databases: executable folder and data
// root in one, with cw.ini saying the data are current. The test session's context points at it.
#include <QString>
#include <QTemporaryDir>

#include "support/QtPrint.h"

namespace korvel::test {

class TempDataRoot {
public:
    TempDataRoot();
    ~TempDataRoot();
    // The folder, ending in "/".
    const QString& path() const { return path_; }
    QString file(const QString& name) const { return path_ + name; }
    QString ini() const { return file(QStringLiteral("cw.ini")); }
    // Overwrites a file with bytes that are no database, as a broken disk or copy leaves one.
    void damage(const QString& name) const;

private:
    QTemporaryDir dir_;
    QString path_;
    QString previousFolder_;
};

// Copies a pristine system database to a path.
void copyPristine(const QString& name, const QString& to);

} // namespace korvel::test
