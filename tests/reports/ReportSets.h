#pragma once
// A data root with five registered account sets for the report file and import tests:
// 1 甲公司 and 2 乙公司 (code structure 4222), 3 丙公司 (4333), 4 丁公司 (4222, paused) and
// 5 戊公司 (hidden). Only 1 was made from a chart system.
#include "foundation/AppContext.h"
#include "support/TempDataRoot.h"

#include <QByteArray>

namespace korvel::test {

class ReportSets {
public:
    ReportSets();

    TempDataRoot& root() { return root_; }
    const TempDataRoot& root() const { return root_; }
    // The registry row bound as the windows bind it.
    AccountSetContext set(int id) const;
    QString definitionPath(int id) const;
    void writeFile(const QString& path, const QByteArray& bytes) const;
    QByteArray bytes(const QString& path) const;
    // The operator logged in has this password.
    void logInWithPassword(const QString& password) const;

private:
    TempDataRoot root_;
};

} // namespace korvel::test
