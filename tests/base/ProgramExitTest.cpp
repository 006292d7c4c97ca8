// How a program that links the libraries ends: through the destruction of
// its static objects, which the report environment's open connection and the
// engine's own state are among, in whatever order they go.
#include "support/Station.h"
#include "support/SuiteTest.h"

namespace {

using ProgramExit = test::DatabaseTest;

// The windows that leave the report environment's connection open at the
// end ("Esegui..." of a statistics window, with or without its unload), and a
// letterhead that could not be prepared: the program ends normally, with no
// crash, abort or sanitizer report.
TEST_F(ProgramExit, EndsCleanlyAfterWindowsThatLeaveAConnectionOpen)
{
    execute(QStringLiteral("insert into Azienda ([Ragione sociale]) values ('Ditta Srl')"));
    const struct {
        const char* what;
        QStringList said;
    } cases[] = {
        {"statistics", {QStringLiteral("done")}},
        {"statistics-unload", {QStringLiteral("done")}},
        // the station's own scratch file named
        {"letterhead", {QStringLiteral("shown"), QStringLiteral("told Il file "), QStringLiteral("done")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::Station station({QStringLiteral("exit"), QString::fromLatin1(c.what)});
        const QStringList said = station.finish();
        ASSERT_EQ(said.size(), c.said.size()) << said.join(QLatin1Char('\n'));
        for (qsizetype i = 0; i < said.size(); ++i)
            EXPECT_TRUE(said[i].startsWith(c.said[i])) << said[i];
    }
}

} // namespace
