#include "foundation/AppContext.h"

namespace korvel {

AppContext& appContext()
{
    static AppContext ctx;
    return ctx;
}

} // namespace korvel
