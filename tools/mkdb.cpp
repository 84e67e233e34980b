// korvel-mkdb OUT SCHEMA.sql [QUERIES_DIR]: builds a database file from its schema and, when
// given, loads the stored queries of a folder into its catalogue and records the version of the
// definitions (the blank account set). Used by the build.
#include "books/BooksDefinitions.h"
#include "books/BooksFunctions.h"
#include "database/Database.h"
#include "database/StoredQueries.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The stored queries are compiled as they are loaded: they call the books functions.
    korvel::EnableBooksFunctions();
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: korvel-mkdb OUT SCHEMA.sql [QUERIES_DIR]\n");
        return 1;
    }
    const QString out = args[1];
    const QString tmp = out + QStringLiteral(".tmp");
    QFile::remove(tmp);
    try {
        QFile schema(args[2]);
        if (!schema.open(QIODevice::ReadOnly))
            throw korvel::DbError(("cannot read " + args[2]).toStdString());
        {
            auto db = korvel::Connection::create(tmp);
            db->execScript(QString::fromUtf8(schema.readAll()));
            if (args.size() > 3) {
                korvel::LoadStoredQueries(*db, args[3]);
                korvel::StampDefinitionsVersion(*db);
            }
        }
        QFile::remove(out);
        if (!QFile::rename(tmp, out))
            throw korvel::DbError(("cannot write " + out).toStdString());
    } catch (const std::exception& e) {
        QFile::remove(tmp);
        std::fprintf(stderr, "korvel-mkdb: %s\n", e.what());
        return 1;
    }
    return 0;
}
