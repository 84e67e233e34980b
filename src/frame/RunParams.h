#pragma once
// The switches of cw.ini [RunParams] as the run-parameters dialog shows them, and the input
// methods a field can switch to.
#include "foundation/AppContext.h"
#include "foundation/InputMethods.h"
#include <QString>
#include <QStringList>
#include <vector>

namespace korvel {

// The check boxes of the dialog: key and caption, top to bottom.
struct RunParamSwitch {
    QString key;
    QString caption;
};
const std::vector<RunParamSwitch>& RunParamSwitches();

struct RunParamValues {
    bool wpsFirst = false;           // XLS_WPS: "0" Excel first
    std::vector<bool> switches;      // ticked = "0", in the order of RunParamSwitches()
    int inputMethod = 0;             // IME_chn; -1 when it is not a number
};

RunParamValues LoadRunParams(const Session& s);
// Writes every key: "0" for ticked, "1" for unticked, the input method as a decimal number.
bool SaveRunParams(const Session& s, const RunParamValues& values);

} // namespace korvel
