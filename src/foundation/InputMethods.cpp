/*
 * Builds the input-method list once from the environment, on first call; indexes read from
 * settings are checked against that list.
 */
#include "foundation/InputMethods.h"

#include <QProcessEnvironment>

namespace korvel {

const QStringList& InputMethodList()
{
    static const QStringList list = [] {
        QStringList l{QStringLiteral("英语(美国)")};
        // The desktop's input method, as the toolkit is told to load it.
        const auto env = QProcessEnvironment::systemEnvironment();
        QString im = env.value(QStringLiteral("QT_IM_MODULE"));
        // Without QT_IM_MODULE, XMODIFIERS of the form "@im=name" supplies the field after the
        // first "=".
        if (im.isEmpty())
            im = env.value(QStringLiteral("XMODIFIERS")).section(QLatin1Char('='), 1);
        // A module named "none" means no input method, so no entry is added.
        if (!im.isEmpty() && im != QLatin1String("none"))
            l << QStringLiteral("中文输入法(") + im + QLatin1Char(')');
        return l;
    }();
    return list;
}

int InputMethodIndex(const QString& value)
{
    bool ok = false;
    const int i = value.trimmed().toInt(&ok);
    return ok && i >= 0 && i < InputMethodList().size() ? i : 0;
}

} // namespace korvel
