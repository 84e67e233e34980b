/*
 * Fills a combo box or list box with account-set names through the list-returning
 * LoadAccountSetPicker, using the session's system database and prompt. The check-list form reuses
 * the list-box version and then gives every item an unchecked check box.
 */
#include "widgets/AccountSetPickerUi.h"

#include <QComboBox>
#include <QListWidget>

namespace korvel {

bool LoadAccountSetPicker(DatasetVar& var, QComboBox* box, bool includePaused, const Session& s)
{
    box->clear();
    QStringList names;
    const bool ok = LoadAccountSetPicker(var, names, includePaused, s.app.systemDb(), s.prompt);
    // The names are added even when the loader reports failure; the caller decides from the
    // returned flag.
    box->addItems(names);
    return ok;
}

bool LoadAccountSetPicker(DatasetVar& var, QListWidget* box, bool includePaused, const Session& s)
{
    box->clear();
    QStringList names;
    const bool ok = LoadAccountSetPicker(var, names, includePaused, s.app.systemDb(), s.prompt);
    box->addItems(names);
    return ok;
}

bool LoadAccountSetCheckList(DatasetVar& var, QListWidget* box, bool includePaused, const Session& s)
{
    const bool ok = LoadAccountSetPicker(var, box, includePaused, s);
    for (int i = 0; i < box->count(); ++i) {
        box->item(i)->setFlags(box->item(i)->flags() | Qt::ItemIsUserCheckable);
        box->item(i)->setCheckState(Qt::Unchecked);
    }
    return ok;
}

} // namespace korvel
