// File-name rules: the extension lives in the last path component, for the extension test, the
// ROM image that belongs to a source, and the settings file next to the executable.
#include "core/filenames.h"
#include "core/settingsfile.h"

#include <QtTest>

// Three table-driven checks of the file-name helpers, each with a data slot and a run slot.
class TestFileNames : public QObject
{
    Q_OBJECT

private slots:
    void hasExtension_data();
    void hasExtension();
    void romImageName_data();
    void romImageName();
    void settingsFileName_data();
    void settingsFileName();
};

void TestFileNames::hasExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<bool>("expected");

    QTest::newRow("c") << "C:\\games\\shmup.c" << "c" << true;
    QTest::newRow("upper-case name") << "GAME.C" << "c" << true;
    QTest::newRow("upper-case ext") << "game.c" << "C" << true;
    QTest::newRow("mixed case asm") << "game.Asm" << "ASM" << true;
    QTest::newRow("last dot decides") << "game.old.c" << "c" << true;
    QTest::newRow("not an earlier dot") << "game.old.c" << "old" << false;
    QTest::newRow("longer extension") << "game.cpp" << "c" << false;
    QTest::newRow("shorter extension") << "game.c" << "cpp" << false;
    QTest::newRow("other extension") << "game.h" << "c" << false;
    // A trailing blank is part of the extension, so "game.c " has no c extension.
    QTest::newRow("trailing blank kept") << "game.c " << "c" << false;
    // Text after the last dot is the extension even when it is empty: "notes." has the empty
    // extension, while a name without a dot has none and does not match even "".
    QTest::newRow("bare dot, empty ext") << "notes." << "" << true;
    QTest::newRow("bare dot, c") << "notes." << "c" << false;
    QTest::newRow("no dot") << "New File" << "" << false;
    QTest::newRow("empty name") << "" << "" << false;
    // A dot in a folder name starts no extension, with either separator, even when ext spells out
    // the rest of the path.
    QTest::newRow("dot in Windows folder") << "C:\\src.bak\\readme" << "bak\\readme" << false;
    QTest::newRow("dot in Unix folder") << "/home/u/my.games/x" << "games/x" << false;
    QTest::newRow("dot in folder, then extension") << "/home/u/my.games/x.s" << "s" << true;
    // Case folding covers ASCII letters only, so é and É differ.
    QTest::newRow("only ASCII letters folded") << QString::fromUtf8("a.\u00e9") << QString::fromUtf8("\u00c9") << false;
    QTest::newRow("non-ASCII equal") << QString::fromUtf8("a.\u00e9") << QString::fromUtf8("\u00e9") << true;
    // '[' and '{' differ by 0x20 just as an upper and a lower letter do, yet they are not folded
    // together.
    QTest::newRow("non-letters unchanged") << "a.[" << "{" << false;
}

void TestFileNames::hasExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, ext);
    QFETCH(bool, expected);
    QCOMPARE(HasExtension(name, ext), expected);
}

void TestFileNames::romImageName_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("expected");

    // The extension after the last dot of the last component is replaced by pce.
    QTest::newRow("C file") << "C:\\games\\shmup.c" << "C:\\games\\shmup.pce";
    QTest::newRow("asm file") << "lib.asm" << "lib.pce";
    // A name already ending in pce, in any case, is returned unchanged, its case kept.
    QTest::newRow("already pce") << "shmup.pce" << "shmup.pce";
    QTest::newRow("already PCE") << "SHMUP.PCE" << "SHMUP.PCE";
    QTest::newRow("already PcE") << "/home/u/x.PcE" << "/home/u/x.PcE";
    QTest::newRow("several dots") << "game.old.c" << "game.old.pce";
    // Only the last extension is swapped, so an earlier .pce stays.
    QTest::newRow("pce not last") << "game.pce.c" << "game.pce.pce";
    QTest::newRow("longer than pce") << "game.pcex" << "game.pce";
    // A bare trailing dot gets pce after it; a name without a dot gets .pce appended.
    QTest::newRow("bare dot") << "notes." << "notes.pce";
    QTest::newRow("dot in Windows folder") << "C:\\src.bak\\readme" << "C:\\src.bak\\readme.pce";
    QTest::newRow("dot in Unix folder") << "/home/u/my.games/x" << "/home/u/my.games/x.pce";
    QTest::newRow("untitled") << "New File" << "New File.pce";
}

void TestFileNames::romImageName()
{
    QFETCH(QString, caption);
    QFETCH(QString, expected);
    QCOMPARE(RomImageName(caption), expected);
}

void TestFileNames::settingsFileName_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("expected");
    // The settings file sits beside the executable, named after it with the last extension
    // replaced by ini.
    QTest::newRow("linux install") << "/opt/ostrel/ostrel" << "/opt/ostrel/ostrel.ini";
    QTest::newRow("dot folder") << "/home/u/.local/bin/ostrel" << "/home/u/.local/bin/ostrel.ini";
    QTest::newRow("windows exe") << "C:\\tools\\ostrel.exe" << "C:\\tools\\ostrel.ini";
    // A dot in the folder is not taken as an extension.
    QTest::newRow("dot in windows folder") << "C:\\my.tools\\ostrel" << "C:\\my.tools\\ostrel.ini";
    QTest::newRow("several dots") << "/usr/lib/ostrel.bin.x" << "/usr/lib/ostrel.bin.ini";
    QTest::newRow("no dot at all") << "ostrel" << "ostrel.ini";
    // The trailing dot counts as an empty extension and is replaced: ostrel. gives ostrel.ini, not
    // ostrel..ini.
    QTest::newRow("trailing dot") << "/bin/ostrel." << "/bin/ostrel.ini";
}

void TestFileNames::settingsFileName()
{
    QFETCH(QString, executable);
    QFETCH(QString, expected);
    QCOMPARE(SettingsFileName(executable), expected);
}

QTEST_GUILESS_MAIN(TestFileNames)
#include "test_filenames.moc"
