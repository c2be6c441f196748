// The language a file is highlighted in, and the tool that compiles it, by its extension.
#include "core/sourcelanguage.h"

#include <QtTest>

class TestSourceLanguage : public QObject
{
    Q_OBJECT

private slots:
    void languageOfFile_data();
    void languageOfFile();
};

void TestSourceLanguage::languageOfFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("compiler");
    // The enums are cast to int so that every column is a built-in type and needs no
    // Q_DECLARE_METATYPE.
    const int none = int(SourceLanguage::None), c = int(SourceLanguage::C),
              assembly = int(SourceLanguage::HuC6280Assembly);
    const int noTool = int(CompilerKind::None), cc = int(CompilerKind::C), as = int(CompilerKind::Assembler);
    QTest::newRow("c") << "/home/u/game.c" << c << cc;
    QTest::newRow("header: C, compiled only inside another file") << "game.h" << c << noTool;
    // The extension is matched without regard to case, and a Windows path with backslashes and a
    // drive letter is split the same way as a Unix path.
    QTest::newRow("upper-case C") << "GAME.C" << c << cc;
    QTest::newRow("s") << "crt0.s" << assembly << as;
    QTest::newRow("asm") << "C:\\pce\\main.ASM" << assembly << as;
    QTest::newRow("inc: assembly, assembled only inside another file") << "pce.inc" << assembly << noTool;
    QTest::newRow("untitled") << "New File" << none << noTool;
    QTest::newRow("text") << "notes.txt" << none << noTool;
    // Only the text after the last dot of the file name itself counts. So .cpp is not C, a dot in
    // a folder name gives no extension, and a trailing dot gives an empty one, with no language.
    QTest::newRow("c++") << "x.cpp" << none << noTool;
    QTest::newRow("dot in a folder name") << "/src.c/readme" << none << noTool;
    QTest::newRow("ends in a dot") << "game." << none << noTool;
}

void TestSourceLanguage::languageOfFile()
{
    QFETCH(QString, name);
    QFETCH(int, language);
    QFETCH(int, compiler);
    // The leading :: is needed because the slot languageOfFile hides the free function of the same
    // name inside the class.
    QCOMPARE(int(::languageOfFile(name)), language);
    QCOMPARE(int(::compilerOfFile(name)), compiler);
}

QTEST_GUILESS_MAIN(TestSourceLanguage)
#include "test_sourcelanguage.moc"
