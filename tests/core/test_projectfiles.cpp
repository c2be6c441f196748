// Which folder a build runs in, and which image a run starts when the file has none of its own.
#include "core/projectfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Makes each entry under root: "a/b/Makefile" a file, "a/x.pce@10" one ten minutes old,
// "a/g.cue@5=FILE g.iso BINARY" one with that text, "a/d/" a folder. The newest are the least
// old; none is older than an hour.
void makeTree(const QString &root, const QStringList &entries)
{
    // A single "now" is read once, so every age counts back from the same instant.
    const QDateTime now = QDateTime::currentDateTime();
    for (const QString &entry : entries) {
        // Only the first '=' splits the entry. The content is taken from field 1 to the end, so a
        // '=' inside the text survives.
        const QString name = entry.section(u'=', 0, 0);
        const QString path = name.section(u'@', 0, 0);
        // An entry with no "@" is 60 minutes old, the oldest possible. For example, "a/x.pce@10"
        // becomes path a/x.pce with a modification time 600 seconds before now.
        const int minutesOld = name.contains(u'@') ? name.section(u'@', 1).toInt() : 60;
        // For a top-level file such as "Makefile", QFileInfo::path gives ".", and mkpath on the
        // root itself succeeds.
        QVERIFY(QDir(root).mkpath(path.endsWith(u'/') ? path : QFileInfo(path).path()));
        if (path.endsWith(u'/'))
            continue;
        QFile file(QDir(root).filePath(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Flushing before the time is set keeps a later write from moving the modification time
        // back to now.
        QVERIFY(file.write(entry.section(u'=', 1).toUtf8()) >= 0 && file.flush()); // before the time is set
        QVERIFY(file.setFileTime(now.addSecs(-60 * minutesOld), QFileDevice::FileModificationTime));
    }
}

// The path under root, or the path itself when it is not under it.
QString relative(const QString &root, const QString &path)
{
    const QString inside = QDir(root).relativeFilePath(path);
    return inside.startsWith(QLatin1String("..")) ? path : inside;
}
} // namespace

class TestProjectFiles : public QObject
{
    Q_OBJECT

private slots:
    void findProjectTakesTheNearest_data();
    void findProjectTakesTheNearest();
    void findProjectEndsAtTheRoot();
    void imageToRun_data();
    void imageToRun();
    void sourcesOfImage_data();
    void sourcesOfImage();
};

void TestProjectFiles::findProjectTakesTheNearest_data()
{
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("project"); // "folder makefile", or "" for none inside the tree

    QTest::newRow("in the file's own folder") << QStringList{"game/Makefile", "game/main.c"} << "game"
                                              << "game Makefile";
    QTest::newRow("nested makefiles: the nearest upwards")
        << QStringList{"Makefile", "a/Makefile", "a/b/c/main.c"} << "a/b/c" << "a Makefile";
    QTest::newRow("make's order: GNUmakefile first")
        << QStringList{"p/Makefile", "p/makefile", "p/GNUmakefile"} << "p" << "p GNUmakefile";
    QTest::newRow("make's order: makefile before Makefile") << QStringList{"p/Makefile", "p/makefile"} << "p"
                                                            << "p makefile";
    // The folder named Makefile is passed over and the search climbs to the root's Makefile. The
    // root relative to itself is ".", so the description reads ". Makefile".
    QTest::newRow("a folder named Makefile is none") << QStringList{"Makefile", "p/Makefile/"} << "p" << ". Makefile";
    QTest::newRow("MAKEFILE is no name make reads") << QStringList{"p/MAKEFILE"} << "p" << "";
    QTest::newRow("none") << QStringList{"a/b/readme"} << "a/b" << "";
}

void TestProjectFiles::findProjectTakesTheNearest()
{
    QFETCH(QStringList, tree);
    QFETCH(QString, start);
    QFETCH(QString, project);
    QTemporaryDir root;
    makeTree(root.path(), tree);
    // The search starts from the folder, not from a file inside it.
    const std::optional<Project> found = findProject(QDir(root.path()).filePath(start));
    // Above the tree lie folders this test does not own: a makefile there is not its business.
    const bool insideTree = found && !relative(root.path(), found->folder).startsWith(u'/');
    const QString description = insideTree ? relative(root.path(), found->folder) + u' ' + found->makefile : QString();
    QCOMPARE(description, project);
}

void TestProjectFiles::findProjectEndsAtTheRoot()
{
    // A makefile in "/" would make findProject("/") succeed, so the check below could not hold.
    for (const char *makefile : {"/GNUmakefile", "/makefile", "/Makefile"}) {
        if (QFileInfo(QLatin1String(makefile)).isFile())
            QSKIP("this machine has a makefile in its root folder");
    }
    // The upward search stops at the root without finding anything.
    QVERIFY(!findProject(QStringLiteral("/")));
}

void TestProjectFiles::imageToRun_data()
{
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("image");

    // game.c picks game.pce by its own name, although other.pce at 0 minutes is newer.
    QTest::newRow("the file's own image, even when older")
        << QStringList{"g/Makefile", "g/game.c", "g/game.pce@10", "g/other.pce@0"} << "g/game.c" << "g/game.pce";
    // new.sgx (5 minutes) beats old.pce (20) in the project's folder. The newer sub/newest.pce is
    // not reached, because the folder itself already holds an image.
    QTest::newRow("the newest in the project's folder, before its subfolders")
        << QStringList{"p/Makefile", "p/src/main.c", "p/old.pce@20", "p/new.sgx@5", "p/sub/newest.pce@0"}
        << "p/src/main.c" << "p/new.sgx";
    // The .iso at 0 minutes is newer, yet the cue sheet that names it is chosen.
    QTest::newRow("a CD build: its cue sheet, never the iso")
        << QStringList{"p/Makefile", "p/main.c", "p/game.iso@0", "p/game.cue@5=FILE \"game.iso\" BINARY"}
        << "p/main.c" << "p/game.cue";
    // The toolchain's CD examples keep a hand-written sheet beside the Makefile; the build
    // rewrites only the .iso it names, after the HuCard image.
    QTest::newRow("a cue sheet is as new as the track the build rewrote")
        << QStringList{"p/Makefile", "p/main.c", "p/game.cue@50=FILE game.iso BINARY", "p/game.sgx@5",
                       "p/game.iso@1"}
        << "p/main.c" << "p/game.cue";
    // The newest entry is passed over because the game.iso it names is absent, so old.pce is
    // taken.
    QTest::newRow("a cue sheet whose track was never built is none")
        << QStringList{"p/Makefile", "p/main.c", "p/game.cue@0=FILE \"game.iso\" BINARY", "p/old.pce@30"}
        << "p/main.c" << "p/old.pce";
    QTest::newRow("a cue sheet with no FILE line is none")
        << QStringList{"p/Makefile", "p/main.c", "p/game.cue@0=TRACK 01 MODE1/2048", "p/old.pce@30"} << "p/main.c"
        << "p/old.pce";
    // game.iso exists but "tone 1.wav" does not, so the sheet is dropped and old.pce wins.
    QTest::newRow("a cue sheet needs every track, an audio one too")
        << QStringList{"p/Makefile", "p/main.c", "p/old.pce@30", "p/game.iso@0",
                       "p/game.cue@20=FILE game.iso BINARY\n  TRACK 01 MODE1/2048\nFILE \"tone 1.wav\" WAVE"}
        << "p/main.c" << "p/old.pce";
    // The keyword is lower case, lines end in CRLF, and a tab separates the parts. The sheet
    // counts as 1 minute old through "my game.iso", which beats b/x.pce at 9.
    QTest::newRow("a track named by a blank-holding name, in a subfolder's sheet")
        << QStringList{"p/Makefile", "p/main.c", "p/b/x.pce@9", "p/a/my game.iso@1", "p/a/tone 1.wav@20",
                       "p/a/game.cue@40=file \"my game.iso\" BINARY\r\nFILE\t\"tone 1.wav\" WAVE\r\n"}
        << "p/main.c" << "p/a/game.cue";
    // "cd\game.iso" resolves to p/cd/game.iso.
    QTest::newRow("a track in a folder written with a backslash")
        << QStringList{"p/Makefile", "p/main.c", "p/old.pce@30", "p/cd/game.iso@1",
                       "p/game.cue@20=FILE \"cd\\game.iso\" BINARY"}
        << "p/main.c" << "p/game.cue";
    // At 1 minute, y.PCE is the newest anywhere below p, and its capital extension still counts as
    // an image.
    QTest::newRow("the newest in the subfolders, at any depth, any letter case")
        << QStringList{"p/Makefile", "p/main.c", "p/a/x.pce@10", "p/b/c/y.PCE@1", "p/b/z.sgx@3"} << "p/main.c"
        << "p/b/c/y.PCE";
    // An .iso alone is not runnable and .s is no image, so the result is main.pce beside the
    // source, whether or not that file exists.
    QTest::newRow("no image anywhere: its own name as before")
        << QStringList{"p/Makefile", "p/main.c", "p/game.iso", "p/game.s"} << "p/main.c" << "p/main.pce";
    // util2.pce is not util.c's own image, and p's own folder holds game.pce, so the newer
    // lib/util2.pce loses.
    QTest::newRow("the project's, not the folder's, when the file is deeper")
        << QStringList{"p/Makefile", "p/game.pce@9", "p/lib/util.c", "p/lib/util2.pce@0"} << "p/lib/util.c"
        << "p/game.pce";
    // A folder of loose programs, each with its own image: another's is no image of this one.
    QTest::newRow("outside any project: its own name, never another program's image")
        << QStringList{"g/main.c", "g/shooter.pce@1", "g/out/main2.pce@1"} << "g/main.c" << "g/main.pce";
    // main.cue is taken through main.iso, and the newer other.sgx is ignored.
    QTest::newRow("outside any project: its own CD image")
        << QStringList{"g/main.c", "g/main.iso@1", "g/main.cue@9=FILE main.iso BINARY", "g/other.sgx@0"}
        << "g/main.c" << "g/main.cue";
    // build/game.pce at 9 minutes wins over newer images inside .git and .cache.
    QTest::newRow("hidden folders are passed over")
        << QStringList{"p/Makefile", "p/main.c", "p/.git/x.pce@0", "p/.cache/y/z.pce@0", "p/build/game.pce@9"}
        << "p/main.c" << "p/build/game.pce";
    // deep.pce is newer but lies nine folders below p, while shallow.pce lies two below. The
    // search therefore stops somewhere between those depths.
    QTest::newRow("a project in the home folder is searched only so deep")
        << QStringList{"p/Makefile", "p/main.c", "p/1/2/3/4/5/6/7/8/9/deep.pce@0", "p/1/2/shallow.pce@9"}
        << "p/main.c" << "p/1/2/shallow.pce";
}

void TestProjectFiles::imageToRun()
{
    QFETCH(QStringList, tree);
    QFETCH(QString, source);
    QFETCH(QString, image);
    QTemporaryDir root;
    // A makefile above the temporary folder would make it part of a project, and the rows that
    // expect none would fail.
    if (findProject(root.path()))
        QSKIP("a folder above the temporary folder holds a makefile");
    makeTree(root.path(), tree);
    // The leading :: reaches the free function, which the slot of the same name would otherwise
    // hide.
    QCOMPARE(relative(root.path(), ::imageToRun(QDir(root.path()).filePath(source))), image);
}

void TestProjectFiles::sourcesOfImage_data()
{
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QStringList>("sources");

    const QStringList project{"p/Makefile", "p/main.c", "p/gfx/sprites.S", "p/inc/defs.h", "p/out/game.sgx",
                              "p/README", "p/sheet.pcx", "p/.git/hooks.c", "elsewhere.c"};
    // README, sheet.pcx, the Makefile, .git/hooks.c, elsewhere.c and the image itself are all left
    // out. Sources in both subfolders count.
    QTest::newRow("an image built in its project's subfolder")
        << project << "p/out/game.sgx" << QStringList{"p/main.c", "p/gfx/sprites.S", "p/inc/defs.h"};
    // Without a project, the image's own folder and everything below it are searched, so notes.txt
    // and the outside other.c are left out.
    QTest::newRow("an image in no project: its folder and below")
        << QStringList{"loose/game.pce", "loose/game.c", "loose/lib/pad.inc", "loose/notes.txt", "other.c"}
        << "loose/game.pce" << QStringList{"loose/game.c", "loose/lib/pad.inc"};
}

void TestProjectFiles::sourcesOfImage()
{
    QFETCH(QStringList, tree);
    QFETCH(QString, image);
    QFETCH(QStringList, sources);
    QTemporaryDir root;
    if (findProject(root.path()))
        QSKIP("a folder above the temporary folder holds a makefile");
    makeTree(root.path(), tree);
    QStringList found;
    // The :: again reaches the free function rather than this slot.
    for (const QString &source : ::sourcesOfImage(QDir(root.path()).filePath(image)))
        found << relative(root.path(), source);
    // Both lists are sorted so the comparison ignores the order in which sourcesOfImage returns
    // its results.
    found.sort();
    sources.sort();
    QCOMPARE(found, sources);
}

QTEST_GUILESS_MAIN(TestProjectFiles)
#include "test_projectfiles.moc"
