#include "basics/ui/BasicsModules.h"

#include "basics/ui/MyJcKjFz.h"
#include "basics/ui/MyJcYe2.h"
#include "basics/ui/MyQtZy.h"

namespace korvel {

void RegisterBasicsModules(ModuleRegistry& registry, PickerState& pickers)
{
    registry.add(QStringLiteral("TfrmQtZy"), [](const Session& s, QWidget* p) -> QDialog* { return new TfrmQtZy(s, p); });
    registry.add(QStringLiteral("TfrmJcYe2"), [](const Session& s, QWidget* p) -> QDialog* { return new TfrmJcYe2(s, p); });
    registry.add(QStringLiteral("TfrmJcKjFz"),
                 [&pickers](const Session& s, QWidget* p) -> QDialog* { return new TfrmJcKjFz(s, pickers, QString(), p); });
    // From a pick dialog the editor opens on that dialog's account set, which cannot be changed there.
    pickers.chartEditor = [&pickers](const Session& s, QWidget* parent, const QString& accountSet) {
        TfrmJcKjFz editor(s, pickers, accountSet, parent);
        editor.exec();
        return true;
    };
}

} // namespace korvel
