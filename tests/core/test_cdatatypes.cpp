// The types of a program's globals read from its C declarations, laid out as hucc lays them out,
// checked against what hucc itself reserved for them (the fixture's watch.s).
#include "support/fixtures.h"
#include "core/cdatatypes.h"

#include <QFile>
#include <QtTest>

namespace {
// "int 2", "unsigned char+ 1" (+: unsigned; hucc's plain char is), "char+[10] 10" (an array of
// 10), "struct ship 7 {x 0 unsigned char+ 1, ...}", "*struct ship 2", "? 0" for unknown.
QString describe(const CTypePointer &type, int depth = 0)
{
    // A null type, meaning no global of that name, reads "none".
    if (!type)
        return QStringLiteral("none");
    switch (type->kind) {
    case CType::Kind::Unknown:
        return QStringLiteral("? %1").arg(type->size);
    case CType::Kind::Integer:
        // Unsigned types get a "+" after the name, before the size.
        return QStringLiteral("%1%2 %3")
            .arg(QString::fromUtf8(type->name), type->isSigned ? QString() : QStringLiteral("+"))
            .arg(type->size);
    case CType::Kind::Pointer:
        // section(' ', 0, -2) drops the target's trailing size. "struct ship 7" becomes "*struct
        // ship 2", since a pointer is always 2 bytes.
        return QStringLiteral("*") + describe(type->target, depth + 1).section(u' ', 0, -2) + QStringLiteral(" 2");
    case CType::Kind::Array:
        // Nesting reads inside out: map[4][8] has target "unsigned char+[8] 8", which gives
        // "unsigned char+[8][4] 32".
        return QStringLiteral("%1[%2] %3")
            .arg(describe(type->target, depth + 1).section(u' ', 0, -2))
            .arg(type->count)
            .arg(type->size);
    case CType::Kind::Struct:
        // Structs and unions leave the switch to share the code below.
        break;
    }
    QString text = QStringLiteral("struct %1 %2").arg(QString::fromUtf8(type->name)).arg(type->size);
    // Nested structs show only name and size, so members are listed once, at the top level.
    if (depth > 0)
        return text;
    QStringList members;
    for (const CMember &member : type->members)
        members << QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(member.name)).arg(member.offset).arg(describe(member.type, 1));
    return text + QStringLiteral(" {") + members.join(QStringLiteral(", ")) + u'}';
}
} // namespace

class TestCDataTypes : public QObject
{
    Q_OBJECT

private slots:
    void realProgram_data();
    void realProgram();
    void declarations_data();
    void declarations();
    void hostileText_data();
    void hostileText();
};

void TestCDataTypes::realProgram_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("reserved"); // what watch.s reserves for it (ds N)
    QTest::newRow("int") << "score" << "int 2" << 2;
    QTest::newRow("__zp unsigned char") << "frame" << "unsigned char+ 1" << 1;
    QTest::newRow("char array") << "message" << "char+[10] 10" << 10;
    // Four ships of 7 bytes each give 28.
    QTest::newRow("array of structs sized by a #define")
        << "ships" << "struct ship[4] 28" << 28;
    QTest::newRow("pointer to a struct") << "current" << "*struct ship 2" << 2;
    QTest::newRow("unsigned int") << "hiscore" << "unsigned int+ 2" << 2;
    QTest::newRow("signed char") << "delta" << "signed char 1" << 1;
    // Functions and locals must not be taken for globals, so both give none.
    QTest::newRow("a function is no data") << "main" << "none" << 0;
    QTest::newRow("a local is no global") << "i" << "none" << 0;
}

void TestCDataTypes::realProgram()
{
    QFETCH(QString, variable);
    QFETCH(QString, type);
    QFETCH(int, reserved);
    QFile source(fixture(QStringLiteral("watch/watch.c")));
    QVERIFY(source.open(QIODevice::ReadOnly));
    CDataTypes types;
    types.read(source.readAll());
    const CTypePointer found = types.typeOf(variable.toUtf8());
    QCOMPARE(describe(found), type);
    // A null type counts as size 0 here.
    QCOMPARE(found ? found->size : 0, reserved);
    // The ship layout has no padding: x at 0, y at 1, a 2-byte int at 2, and a 3-byte name at 4,
    // for a total of 7.
    if (variable == "ships") {
        QCOMPARE(describe(found->target), QStringLiteral("struct ship 7 {x 0 unsigned char+ 1, y 1 unsigned char+ 1, "
                                                          "speed 2 int 2, name 4 char+[3] 3}"));
    }
}

void TestCDataTypes::declarations_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("type");
    // Each declarator gets its own type: c is int[3], 6 bytes.
    QTest::newRow("several declarators") << QByteArray("int a, *b, c[3];") << "c" << "int[3] 6";
    // Commas inside an initializer's braces do not start new declarators.
    QTest::newRow("an initializer with commas") << QByteArray("int t[2] = {1, 2}, after;") << "after" << "int 2";
    // H expands to (8 / 2), so the size is 8 * 4 + 1 = 33.
    QTest::newRow("a size from an expression of #defines")
        << QByteArray("#define W 8\n#define H (W / 2)\nchar grid[W * H + 1];") << "grid" << "char+[33] 33";
    QTest::newRow("two dimensions: 4 rows of 8") << QByteArray("unsigned char map[4][8];") << "map" << "unsigned char+[8][4] 32";
    // An anonymous struct has an empty name, hence the two spaces. b follows a directly at 1, for
    // a size of 3.
    QTest::newRow("a typedef'd struct")
        << QByteArray("typedef struct { char a; int b; } pair;\npair p;") << "p" << "struct  3 {a 0 char+ 1, b 1 int 2}";
    QTest::newRow("a struct defined with its variable")
        << QByteArray("struct point { int x, y; } origin;") << "origin" << "struct point 4 {x 0 int 2, y 2 int 2}";
    // A union shows as a struct whose members all sit at 0; long's 4 bytes set the size.
    QTest::newRow("a union: members at 0, the largest its size")
        << QByteArray("union u { char c; long l; } v;") << "v" << "struct u 4 {c 0 char+ 1, l 0 long 4}";
    // An unknown length gives count 0 and size 0.
    QTest::newRow("an unknown size: an array of unknown length")
        << QByteArray("extern char text[];") << "text" << "char+[0] 0";
    QTest::newRow("a size named nowhere") << QByteArray("char buf[SIZE];") << "buf" << "char+[0] 0";
    // Bit-field structs get size 0, and their members offset 0.
    QTest::newRow("a bit-field struct cannot be laid out by bytes")
        << QByteArray("struct f { int a : 3; int b : 5; } flags;") << "flags" << "struct f 0 {a 0 int 2, b 0 int 2}";
    // A function pointer is a 2-byte pointer to an unknown type.
    QTest::newRow("a function pointer") << QByteArray("void (*handler)(int);") << "handler" << "*? 2";
    // Declarations inside a function body are skipped, and reading resumes after it.
    QTest::newRow("after a function's body")
        << QByteArray("int f(int x) { int y; return x; }\nint later;") << "later" << "int 2";
    // A definition without a return type must still be skipped as a function.
    QTest::newRow("old-style main then a global") << QByteArray("main() { for (;;) {} }\nchar g;") << "g" << "char+ 1";
    // Hidden declarations in comments, the directive, and the "{" inside a string must all be
    // ignored.
    QTest::newRow("comments, strings and directives") << QByteArray(
        "/* int hidden; */ // int hidden2;\n#include \"huc.h\"\nconst char *s = \"int x; {\";\nint seen;")
        << "seen" << "int 2";
    QTest::newRow("a prototype is no data") << QByteArray("int put(char c, int n);") << "put" << "none";
    // A type name the reader does not know gives no type at all, not an unknown one.
    QTest::newRow("a type unknown to the reader") << QByteArray("fix16 speed;") << "speed" << "none";
}

void TestCDataTypes::declarations()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, variable);
    QFETCH(QString, type);
    CDataTypes types;
    types.read(text);
    QCOMPARE(describe(types.typeOf(variable.toUtf8())), type);
}

void TestCDataTypes::hostileText_data()
{
    QTest::addColumn<QByteArray>("text");
    // Deep nesting and long runs like these must neither overflow the stack nor take long.
    QTest::newRow("structs nested without end") << QByteArray("struct a {").repeated(100000);
    QTest::newRow("parentheses without end") << "char x[" + QByteArray("(").repeated(100000) + "1];";
    // Stray closing braces must not keep the reader from seeing the declaration after them.
    QTest::newRow("closing braces alone") << QByteArray("}").repeated(1000) + "int after;";
    QTest::newRow("an unterminated comment") << QByteArray("int a; /* int b;");
    // This size has more digits than a 64-bit integer holds.
    QTest::newRow("a size past any memory") << QByteArray("char huge[99999999999999999999];\nint after;");
    // The product 65536 cubed is 2^48 bytes; as in the row above, any type kept for it must have
    // size 0.
    QTest::newRow("a size that overflows when multiplied")
        << QByteArray("#define N 65536\nchar big[N * N * N];\nint after;");
}

// None ends the program or takes long; what follows a fault is still read where it can be.
void TestCDataTypes::hostileText()
{
    QFETCH(QByteArray, text);
    CDataTypes types;
    types.read(text);
    const CTypePointer after = types.typeOf("after");
    // Only rows that end with the marker check that reading went on past the fault.
    if (text.endsWith("int after;"))
        QCOMPARE(describe(after), QStringLiteral("int 2"));
    // These names may have no type at all; if they have one, its size must be 0.
    for (const char *name : {"huge", "big"}) {
        if (const CTypePointer type = types.typeOf(name))
            QCOMPARE(type->size, 0);
    }
}

QTEST_GUILESS_MAIN(TestCDataTypes)
#include "test_cdatatypes.moc"
