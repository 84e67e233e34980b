#pragma once
// The working context of the process and of one module window.
#include <QString>

namespace korvel {

inline const QString kAppTitle = QStringLiteral("Vardel财务系统 V3.83");

// One per process: set during start-up and login, read by everyone.
struct AppContext {
    QString exeFolder;   // folder of the executables, ending in "/"
    QString dataRoot;    // data root folder, ending in "/"
    QString reportRoot;  // dataRoot + "报表/" when that folder exists, else dataRoot
    QString userName;    // operator logged in; empty while nobody is
    QString userPasswordHash;  // his password as stored: a hash, empty for none
    bool userIsAdmin = false;
    QString userRights;  // rights string of that operator
};

AppContext& appContext();

// One per module window: the registry row of the account set chosen there.
struct AccountSetContext {
    int id = 0;
    QString mc;
    QString dbname;  // empty: no usable account set is chosen
    QString dwmc, dwzg, dwkj, dwjz, dwsh;
    int beginYear = 0, beginMonth = 0;
    int jzYear = 0, jzMonth = 0;
    QString kjgs;
    QString bbXls;
};

} // namespace korvel
