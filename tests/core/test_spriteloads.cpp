// The game's own load calls, C and assembler, read for the VRAM range each gives a label, and the
// picture a sprite's pattern address comes from, told only when a load call says so.
#include "core/spriteloads.h"

#include <QTest>

// Registering SourceLanguage lets it serve directly as a QTest column type and a QFETCH type, so
// the rows below need no int casts.
Q_DECLARE_METATYPE(SourceLanguage)

class TestSpriteLoads : public QObject
{
    Q_OBJECT

private slots:
    void loads_data();
    void loads();
    void notPlain_data();
    void notPlain();
    void pictures_data();
    void pictures();
};

void TestSpriteLoads::loads_data()
{
    const SourceLanguage c = SourceLanguage::C;
    const SourceLanguage assembler = SourceLanguage::HuC6280Assembly;
    QTest::addColumn<SourceLanguage>("language");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("chip");
    QTest::addColumn<int>("firstWord");
    QTest::addColumn<int>("words");
    QTest::addColumn<QString>("label");
    // The first word and the word count are taken from the first and third arguments, and the
    // label from the second: 0x5000 and 0x400 words here.
    QTest::newRow("C load_vram") << c << "\tload_vram(0x5000,bonk,0x400);" << 1 << 0x5000 << 0x400 << "bonk";
    QTest::newRow("C, blanks, decimal and $hex") << c << "  load_vram ( $5400 , bullet , 64 ); // the shots" << 1
                                                 << 0x5400 << 64 << "bullet";
    QTest::newRow("second chip") << c << "sgx_load_vram(0x1000, tile, 0x4000);" << 2 << 0x1000 << 0x4000 << "tile";
    // The third argument of load_sprites is a number of groups, each worth 512 words in the
    // expected value, so a count of 2 gives 1024 words.
    QTest::newRow("C load_sprites counts groups of eight")
        << c << "load_sprites(0x6000, ship, 2);" << 1 << 0x6000 << 2 * 512 << "ship";
    QTest::newRow("second chip's sprites") << c << "sgx_load_sprites(0x6000, ship, 1);" << 2 << 0x6000 << 512 << "ship";
    // In assembler the count carries the immediate mark '#', and the text after ';' is a comment
    // that does not disturb the parse.
    QTest::newRow("assembler vload") << assembler << "\tvload\t$5000,bonk,#$400\t; bonk" << 1 << 0x5000 << 0x400 << "bonk";
    QTest::newRow("assembler load_sprites after a label")
        << assembler << "init:\tload_sprites $6000,ship_spr,#1" << 1 << 0x6000 << 512 << "ship_spr";
}

void TestSpriteLoads::loads()
{
    QFETCH(SourceLanguage, language);
    QFETCH(QString, line);
    const QList<VramLoad> loads = findVramLoads("\n" + line + "\n", language);
    QCOMPARE(loads.size(), 1);
    QTEST(loads[0].chip, "chip");
    QTEST(int(loads[0].firstWord), "firstWord");
    QTEST(int(loads[0].words), "words");
    QTEST(loads[0].label, "label");
    QCOMPARE(loads[0].line, 2);
}

void TestSpriteLoads::notPlain_data()
{
    // Every row here must give no load at all. Only literal addresses and counts in the file's own
    // language, on one uncommented line, make a plain load.
    const SourceLanguage c = SourceLanguage::C;
    const SourceLanguage assembler = SourceLanguage::HuC6280Assembly;
    QTest::addColumn<SourceLanguage>("language");
    QTest::addColumn<QString>("line");
    QTest::newRow("an address by name") << c << "load_sprites(SPRITE_VRAM, sprite, 1);";
    QTest::newRow("a computed count") << c << "load_vram(0x5000, bonk, n * 64);";
    QTest::newRow("data by far base") << c << "sgx_far_load_vram(0x5000, 0x400);";
    QTest::newRow("a far load") << c << "far_load_vram(0x5000, 0x400);";
    QTest::newRow("the library's declaration")
        << c << "extern void __fastcall __macro load_vram( unsigned int vram<_di>, unsigned char __far *data<_bp_bank:_bp>, "
                "unsigned int num_words<_ax> );";
    QTest::newRow("a commented-out call") << c << "// load_vram(0x5000, bonk, 0x400);";
    QTest::newRow("a call over two lines") << c << "load_vram(0x5000, bonk,";
    QTest::newRow("past the end of VRAM") << c << "load_vram(0x8000, bonk, 0x400);";
    QTest::newRow("nothing loaded") << c << "load_vram(0x5000, bonk, 0);";
    QTest::newRow("an assembler macro in C") << c << "\tvload $5000,bonk,#$400";
    QTest::newRow("assembler count read from memory") << assembler << "\tvload $5000,bonk,count";
    QTest::newRow("assembler one-argument form") << assembler << "\tvload bonk,#$400";
    QTest::newRow("assembler in a comment") << assembler << "; vload $5000,bonk,#$400";
    // The compiler's output echoes each C line in a comment.
    QTest::newRow("a C line in the compiler's output")
        << assembler << "\t.dbg\tline,\t\"shmup.c\", 221; load_vram(0x5000,bonk,0x400);";
    // Even valid C text gives nothing when the language is None.
    QTest::newRow("a file of no known language") << SourceLanguage::None << "load_vram(0x5000, bonk, 0x400);";
}

void TestSpriteLoads::notPlain()
{
    QFETCH(SourceLanguage, language);
    QFETCH(QString, line);
    QCOMPARE(findVramLoads(line, language).size(), 0);
}

void TestSpriteLoads::pictures_data()
{
    QTest::addColumn<int>("chip");
    QTest::addColumn<int>("address");
    // An empty label means pictureAt must return nothing, and the remaining columns are then not
    // checked.
    QTest::addColumn<QString>("label");  // empty: not told
    QTest::addColumn<QString>("loadAt"); // file:line
    QTest::addColumn<QString>("definedAt");
    QTest::newRow("the first pattern of a load") << 1 << 0x5000 << "bonk" << "shmup.c:20" << "shmup.c:3";
    // The load at 0x5000 of 0x400 words covers 0x5000 through 0x53FF, so 0x53FF still belongs to
    // it and 0x5400 is the first word outside.
    QTest::newRow("its last word") << 1 << 0x53FF << "bonk" << "shmup.c:20" << "shmup.c:3";
    QTest::newRow("just past it, nothing loaded") << 1 << 0x5400 << "" << "" << "";
    QTest::newRow("defined in assembler, label on the line above") << 1 << 0x5500 << "ship" << "shmup.c:21"
                                                                   << "gfx.asm:2";
    QTest::newRow("a label that no #incspr defines") << 1 << 0x5900 << "boom" << "shmup.c:22" << ":0";
    QTest::newRow("the other chip's load is not this chip's") << 1 << 0x1000 << "" << "" << "";
    QTest::newRow("the second chip") << 2 << 0x1000 << "bonk" << "shmup.c:23" << "shmup.c:3";
    QTest::newRow("two labels over the same words") << 1 << 0x7000 << "" << "" << "";
    QTest::newRow("the same label loaded twice") << 1 << 0x7800 << "bonk" << "shmup.c:26" << "shmup.c:3";
}

void TestSpriteLoads::pictures()
{
    QFETCH(int, chip);
    QFETCH(int, address);
    QFETCH(QString, label);
    SpriteLoads loads;
    QString c = QStringLiteral("#include \"huc.h\"\n\n#incspr(bonk,\"charwalk.pcx\",0,0,2,8)\n");
    c += QString(16, u'\n');
    c += QStringLiteral("load_vram(0x5000,bonk,0x400);\n"    // 20
                        "load_vram(0x5500,ship,0x400);\n"    // 21
                        "load_vram(0x5900,boom,0x800);\n"    // 22
                        "sgx_load_vram(0x1000,bonk,0x400);\n" // 23
                        "load_vram(0x7000,bonk,0x40);\n"     // 24
                        "load_vram(0x7000,ship,0x40);\n"     // 25
                        "load_vram(0x7800,bonk,0x40);\n"     // 26
                        "load_vram(0x7800,bonk,0x40);\n");   // 27
    loads.addSource(QStringLiteral("shmup.c"), c);
    // Both sources go into one SpriteLoads, so a label loaded in shmup.c can be resolved to its
    // definition in gfx.asm.
    loads.addSource(QStringLiteral("gfx.asm"), QStringLiteral("ship:\n\t.incspr \"ship.pcx\",0,0,2,8\n"));
    const std::optional<SpritePicture> picture = loads.pictureAt(chip, quint32(address));
    if (label.isEmpty()) {
        QVERIFY(!picture);
        return;
    }
    QVERIFY(picture);
    QCOMPARE(picture->label, label);
    QTEST(QStringLiteral("%1:%2").arg(picture->load.fileName).arg(picture->load.line), "loadAt");
    QTEST(QStringLiteral("%1:%2").arg(picture->definition.fileName).arg(picture->definition.line), "definedAt");
}

QTEST_APPLESS_MAIN(TestSpriteLoads)
#include "test_spriteloads.moc"
