// What the Project dock makes of a name: its kind (sources, others, build outputs, hidden), which
// images an emulator starts, and the order of a folder's entries.
#include "core/projectentries.h"

#include <QTest>

// Registering ProjectEntryKind as a metatype lets it serve as a QTest column type and be read back
// with QFETCH.
Q_DECLARE_METATYPE(ProjectEntryKind)

class TestProjectEntries : public QObject
{
    Q_OBJECT

private slots:
    void kindOfName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isFolder");
        QTest::addColumn<ProjectEntryKind>("kind");
        QTest::addColumn<bool>("runnable");

        // Each row's tag is its name. Every row checks both functions on that one name, and
        // runnable defaults to false, so only rows that pass true expect isRunnableImage to accept
        // the name.
        const auto row = [](const char *name, bool isFolder, ProjectEntryKind kind, bool runnable = false) {
            QTest::newRow(name) << QString::fromUtf8(name) << isFolder << kind << runnable;
        };
        row("main.c", false, ProjectEntryKind::Source);
        row("huc.h", false, ProjectEntryKind::Source);
        row("crt0.s", false, ProjectEntryKind::Source);
        row("START.S", false, ProjectEntryKind::Source); // letter case aside
        row("bank.asm", false, ProjectEntryKind::Source);
        row("Make_ex.inc", false, ProjectEntryKind::Source);
        row("pce.cfg", false, ProjectEntryKind::Source);
        row("Makefile", false, ProjectEntryKind::Source);
        row("makefile", false, ProjectEntryKind::Source);
        row("GNUmakefile", false, ProjectEntryKind::Source);
        row("Makefile.common", false, ProjectEntryKind::Source);
        row("ship.pcx", false, ProjectEntryKind::Other);
        row("music.wav", false, ProjectEntryKind::Other);
        row("README", false, ProjectEntryKind::Other);
        row("notes.", false, ProjectEntryKind::Other);
        row("c", false, ProjectEntryKind::Other); // a name, not an extension
        row("game.pce", false, ProjectEntryKind::BuildOutput, true);
        row("GAME.PCE", false, ProjectEntryKind::BuildOutput, true);
        row("super.sgx", false, ProjectEntryKind::BuildOutput, true);
        row("cd.cue", false, ProjectEntryKind::BuildOutput, true);
        // The .iso is a build output that isRunnableImage rejects, unlike cd.cue above it.
        row("cd.iso", false, ProjectEntryKind::BuildOutput);
        row("game.sym", false, ProjectEntryKind::BuildOutput);
        row("game.lst", false, ProjectEntryKind::BuildOutput);
        row("main.o", false, ProjectEntryKind::BuildOutput);
        row("level1.ovl", false, ProjectEntryKind::BuildOutput);
        // The expected Other shows that the kind goes by the last extension, .bak, and not by the
        // .pce before it.
        row("game.pce.bak", false, ProjectEntryKind::Other);
        row(".gitignore", false, ProjectEntryKind::Hidden);
        // A leading dot makes the name Hidden even though the rest of it would be a source.
        row(".main.c.swp", false, ProjectEntryKind::Hidden);
        row("gfx", true, ProjectEntryKind::Folder);
        row("obj.o", true, ProjectEntryKind::Folder); // a folder, whatever its name
        // Hidden wins over Folder here, so a leading dot is judged before whether the entry is a
        // folder.
        row(".git", true, ProjectEntryKind::Hidden);
    }

    void kindOfName()
    {
        QFETCH(QString, name);
        QFETCH(bool, isFolder);
        QFETCH(ProjectEntryKind, kind);
        QFETCH(bool, runnable);
        QCOMPARE(projectEntryKind(name, isFolder), kind);
        // isRunnableImage takes the name alone, with no folder flag.
        QCOMPARE(isRunnableImage(name), runnable);
    }

    // A folder's entries, each "name" or "name/" for a folder, sorted.
    void order_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("sorted");

        // The expected order puts folders first, then sources, then others, then build outputs,
        // each group by name. main.c comes before Makefile because the names are compared without
        // regard to case.
        QTest::newRow("kinds") << QStringList{"game.pce", "ship.pcx", "main.c", "src/", "Makefile", "game.sym", "gfx/"}
                               << QStringList{"gfx/", "src/", "main.c", "Makefile", "ship.pcx", "game.pce", "game.sym"};
        // Digits compare by value: 2 < 10, so level2.c comes before level10.c.
        QTest::newRow("numbers as numbers") << QStringList{"level10.c", "level2.c", "level1.c"}
                                            << QStringList{"level1.c", "level2.c", "level10.c"};
        // Folded to lower case, "b.c" and "banks.c" differ first at '.' against 'a', and '.' sorts
        // lower, so b.c comes before Banks.c.
        QTest::newRow("letter case aside") << QStringList{"b.c", "Banks.c", "a.c", "C.c"}
                                           << QStringList{"a.c", "b.c", "Banks.c", "C.c"};
        // When the names differ only in case, the capital comes first. The two identical entries
        // stay side by side.
        QTest::newRow("case alone differs") << QStringList{"main.c", "Main.c", "main.c"}
                                            << QStringList{"Main.c", "main.c", "main.c"};
    }

    void order()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, sorted);
        // One order object serves every comparison in the sort.
        const ProjectEntryOrder order;
        // The trailing slash marks a folder. It is stripped off, and whether it was there is
        // passed as a flag, so "src/" is compared as the folder named src.
        std::sort(entries.begin(), entries.end(), [&](const QString &a, const QString &b) {
            return order.lessThan(QString(a).remove(u'/'), a.endsWith(u'/'), QString(b).remove(u'/'),
                                  b.endsWith(u'/'));
        });
        QCOMPARE(entries, sorted);
    }
};

QTEST_GUILESS_MAIN(TestProjectEntries)
#include "test_projectentries.moc"
