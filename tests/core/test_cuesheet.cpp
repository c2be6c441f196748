// The track files a CD image's cue sheet names, as written by tools of any system.
#include "core/cuesheet.h"

#include <QTest>

// Checks cueSheetFiles on sheets with varied spelling, encoding and path separators.
class TestCueSheet : public QObject
{
    Q_OBJECT

private slots:
    void files_data();
    void files();
};

void TestCueSheet::files_data()
{
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QStringList>("files");

    // Only FILE lines name files, whether the name is quoted or bare.
    QTest::newRow("quoted and bare, each track's file")
        << QByteArray("FILE \"game.iso\" BINARY\n  TRACK 01 MODE1/2048\nFILE tone.wav WAVE\n  TRACK 02 AUDIO\n")
        << QStringList{"game.iso", "tone.wav"};
    // The keyword is matched in any case, a tab separates as a blank does, CR is dropped, and
    // quoted names keep their blanks.
    QTest::newRow("any letter case, tabs, CR LF, a name with blanks")
        << QByteArray("file\t\"my game.iso\" BINARY\r\n  File \"tone 1.wav\" WAVE\r\n")
        << QStringList{"my game.iso", "tone 1.wav"};
    // A REM line, the word FILES, an empty quoted name, an unclosed quote and a bare FILE all give
    // no file.
    QTest::newRow("lines that name no file")
        << QByteArray("REM FILE \"x.iso\"\nFILES \"y.iso\"\nFILE \"\" BINARY\nFILE \"open.iso BINARY\nFILE\n")
        << QStringList();
    QTest::newRow("UTF-8 names") << QByteArray("FILE \"pist\xc3\xa9 1.wav\" WAVE\n") << QStringList{"pist\u00e9 1.wav"};
    // Written on a system whose 8-bit code page is Latin-1: the names are not UTF-8.
    QTest::newRow("Latin-1 names")
        << QByteArray("TITLE \"Caf\xe9\"\nFILE \"pist\xe9 1.wav\" WAVE\nFILE game.iso BINARY\n")
        << QStringList{"pist\u00e9 1.wav", "game.iso"};
    // Each name is decoded on its own, so a Latin-1 title elsewhere does not force Latin-1 on a
    // valid UTF-8 name.
    QTest::newRow("a UTF-8 name beside a Latin-1 title")
        << QByteArray("TITLE \"Caf\xe9\"\nFILE \"pist\xc3\xa9.wav\" WAVE\n") << QStringList{"pist\u00e9.wav"};
    // Backslashes become slashes, and relative parts such as ".." are kept.
    QTest::newRow("folders written with backslashes")
        << QByteArray("FILE \"tracks\\game.iso\" BINARY\nFILE ..\\audio\\tone.wav WAVE\n")
        << QStringList{"tracks/game.iso", "../audio/tone.wav"};
    // A byte order mark is skipped only at the very start of the sheet.
    QTest::newRow("a byte order mark before the first line")
        << QByteArray("\xef\xbb\xbf" "FILE \"game.iso\" BINARY\n") << QStringList{"game.iso"};
    // Elsewhere it is kept as U+FEFF: the bare name made only of it yields one character.
    QTest::newRow("a byte order mark that starts a name is part of it")
        << QByteArray("FILE \xef\xbb\xbf BINARY\nFILE \"\xef\xbb\xbfgame.iso\" BINARY\n")
        << QStringList{QString(QChar(0xfeff)), QChar(0xfeff) + QStringLiteral("game.iso")};
}

void TestCueSheet::files()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QStringList, files);
    QCOMPARE(cueSheetFiles(sheet), files);
}

QTEST_GUILESS_MAIN(TestCueSheet)
#include "test_cuesheet.moc"
