#include "database/MyDBUtils.h"
#include "support/Book.h"

#include <gtest/gtest.h>

using namespace korvel;

// Every query of the catalogue runs on an empty book with four values given.
TEST(Catalogue, EveryStoredQueryRunsOnAnEmptyBook)
{
    korvel::test::Book book;
    Statement names(book.db(), QStringLiteral("select name from sysQueries order by name"));
    int n = 0;
    while (names.step()) {
        const QString name = names.value(0).toString();
        EXPECT_TRUE(CountRecords(book.file(), QStringLiteral("select * from ") + name,
                                 {QStringLiteral("1001"), QStringLiteral("9999"), 2024, 1})
                        .has_value())
            << name.toStdString();
        ++n;
    }
    EXPECT_GT(n, 0);
}
