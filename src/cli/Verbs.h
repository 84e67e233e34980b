#pragma once
// The verbs of korvel-cli. Each returns the exit status: 0 success, 1 failure (message on stderr).
#include "cli/CliOutput.h"

#include <QStringList>

namespace korvel::cli {

struct Invocation {
    QString root;      // installation folder (cw.ini is read there)
    QStringList args;  // what follows the verb
    Output out;
};

// Opens the installation the way the program starts: false when it cannot be used.
bool openInstallation(const Invocation& inv);

int verbCheck(const Invocation& inv);
int verbAccountSets(const Invocation& inv);

} // namespace korvel::cli
