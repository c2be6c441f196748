// The language a file is highlighted in, by its extension.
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
    const int none = int(SourceLanguage::None), c = int(SourceLanguage::C),
              assembly = int(SourceLanguage::HuC6280Assembly);
    QTest::newRow("c") << "/home/u/game.c" << c;
    QTest::newRow("header") << "game.h" << c;
    QTest::newRow("upper-case C") << "GAME.C" << c;
    QTest::newRow("s") << "crt0.s" << assembly;
    QTest::newRow("asm") << "C:\\pce\\main.ASM" << assembly;
    QTest::newRow("inc") << "pce.inc" << assembly;
    QTest::newRow("untitled") << "New File" << none;
    QTest::newRow("text") << "notes.txt" << none;
    QTest::newRow("c++") << "x.cpp" << none;
    QTest::newRow("dot in a folder name") << "/src.c/readme" << none;
    QTest::newRow("ends in a dot") << "game." << none;
}

void TestSourceLanguage::languageOfFile()
{
    QFETCH(QString, name);
    QFETCH(int, language);
    QCOMPARE(int(::languageOfFile(name)), language);
}

QTEST_GUILESS_MAIN(TestSourceLanguage)
#include "test_sourcelanguage.moc"
