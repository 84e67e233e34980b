#pragma once
// The working context of the process and of one module window.
#include <QString>

namespace korvel {

inline const QString kAppTitle = QStringLiteral("Vardel财务系统 V3.83");

class Prompt;

// One per process, owned by the shell or korvel-cli and handed to what needs it: set during
// start-up and login.
struct AppContext {
    QString exeFolder;   // folder of the executables, ending in "/"
    QString dataRoot;    // data root folder, ending in "/"
    QString reportRoot;  // dataRoot + "报表/" when that folder exists, else dataRoot
    QString userName;    // operator logged in; empty while nobody is
    QString userPasswordHash;  // his password as stored: a hash, empty for none
    bool userIsAdmin = false;
    QString userRights;  // rights string of that operator

    // A file of the data root; absolute paths stay as they are.
    QString dataFile(const QString& name) const;
    QString systemDb() const { return dataFile(QStringLiteral("cwSys.mdb")); }
    QString templateDb() const { return dataFile(QStringLiteral("cwFrm.mdb")); }
    QString blankDb() const { return dataFile(QStringLiteral("cwWrk.mdb")); }
    // exeFolder + "cw.ini": the one settings file of an installation.
    QString settingsFile() const { return exeFolder + QStringLiteral("cw.ini"); }
};

// What logic and windows are handed by their caller: the working context of the process and the
// one way to the operator.
struct Session {
    AppContext& app;
    Prompt& prompt;
};

// One per module window: the registry row of the account set chosen there.
struct AccountSetContext {
    int id = 0;
    QString mc;
    QString dbname;  // the database file, resolved under the data root; empty: none usable chosen
    QString dwmc, dwzg, dwkj, dwjz, dwsh;
    int beginYear = 0, beginMonth = 0;
    int jzYear = 0, jzMonth = 0;
    QString kjgs;
    QString bbXls;
};

} // namespace korvel
