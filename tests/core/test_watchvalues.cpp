// A watch's value from its bytes and a typed value back to bytes, for the types hucc lays out:
// little-endian integers, signed where the type is, pointers, char arrays as text, structs and
// arrays summed up and opened part by part.
#include "core/watchvalues.h"

#include <QtTest>

namespace {
// The C declarations that m_types reads: struct ship takes 1 + 1 + 2 + 3 = 7 bytes, and grid, at
// 300 elements, is longer than the parts listing shows.
const char *const declarations = R"(
struct ship { unsigned char x; unsigned char y; int speed; char name[3]; };
int score; signed char delta; unsigned int hiscore; char message[10]; struct ship ships[4];
struct ship *current; long big; int grid[300]; unsigned char flags;
)";
} // namespace

class TestWatchValues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void text_data();
    void text();
    void bytes_data();
    void bytes();
    void parts();

private:
    CTypePointer typeOf(const QByteArray &variable) const;
    CDataTypes m_types;
};

void TestWatchValues::initTestCase()
{
    m_types.read(declarations);
}

// A variable written as "N bytes" stands for N bytes of no known type: it gets a new CType with
// only its size set. Any other name is looked up in the declarations.
CTypePointer TestWatchValues::typeOf(const QByteArray &variable) const
{
    if (variable.endsWith(" bytes")) {
        auto unknown = std::make_shared<CType>();
        // The number before the blank is the size: "3 bytes" gives 3.
        unknown->size = variable.split(' ').first().toInt();
        return unknown;
    }
    return m_types.typeOf(variable);
}

void TestWatchValues::text_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    // The formats are passed as ints because the column is stored as int.
    const int natural = int(WatchFormat::Natural);
    const int hex = int(WatchFormat::Hex);
    const int decimal = int(WatchFormat::Decimal);
    const int character = int(WatchFormat::Char);
    // Bytes 34 12 read little-endian are 0x1234, which is 4660.
    QTest::newRow("int, little-endian") << QByteArray("score") << QByteArray("\x34\x12") << natural << "int" << "4660";
    // FE FF is 0xFFFE; int is signed, so it reads as -2, while the unsigned int of the next row
    // reads 65534.
    QTest::newRow("int, negative") << QByteArray("score") << QByteArray("\xfe\xff") << natural << "int" << "-2";
    QTest::newRow("unsigned int") << QByteArray("hiscore") << QByteArray("\xfe\xff") << natural << "unsigned int"
                                  << "65534";
    // FB as a signed char is 251 - 256 = -5.
    QTest::newRow("signed char") << QByteArray("delta") << QByteArray("\xfb") << natural << "signed char" << "-5";
    // Hex shows the 16-bit pattern, not the signed value.
    QTest::newRow("int in hex") << QByteArray("score") << QByteArray("\xfe\xff") << hex << "int" << "$FFFE";
    QTest::newRow("a char as a character") << QByteArray("flags") << QByteArray("A") << character << "unsigned char"
                                           << "'A'";
    // A control character is written as a \x escape inside the quotes.
    QTest::newRow("a control character") << QByteArray("flags") << QByteArray("\x07") << character
                                         << "unsigned char" << "'\\x07'";
    // 00 00 01 00 read little-endian is 0x00010000, which is 65536.
    QTest::newRow("long") << QByteArray("big") << QByteArray("\x00\x00\x01\x00", 4) << natural << "long" << "65536";
    // A pointer's two bytes 17 23 read little-endian give the address $2317.
    QTest::newRow("a pointer") << QByteArray("current") << QByteArray("\x17\x23") << natural << "struct ship*"
                               << "$2317";
    // The text stops at the first NUL, so the bytes after it are not shown, and the \x01 before it
    // is escaped.
    QTest::newRow("a char array as text, to its NUL") << QByteArray("message") << QByteArray("HI\x01!\0xyzab", 10)
                                                      << natural << "char[10]" << "\"HI\\x01!\"";
    // In decimal a char array shows every one of its 10 elements, the zeros included.
    QTest::newRow("a char array in decimal") << QByteArray("message") << QByteArray("AB\0\0\0\0\0\0\0\0", 10)
                                             << decimal << "char[10]" << "[65, 66, 0, 0, 0, 0, 0, 0, 0, 0]";
    // With no bytes at all the value is "?".
    QTest::newRow("a struct") << QByteArray("current") << QByteArray() << natural << "struct ship*" << "?";
    // The 28 bytes are 4 ships of 7: the first is 1, 2, FF FF (speed -1) and "GO"; the second is
    // 3, 4, 05 00 (speed 5) and "XY"; the last 14 zero bytes are shown only as "…".
    QTest::newRow("an array of structs, cut")
        << QByteArray("ships")
        << QByteArray("\x01\x02\xff\xffGO\0", 7) + QByteArray("\x03\x04\x05\x00XY\0", 7) + QByteArray(14, '\0') << natural
        << "struct ship[4]" << "[{x = 1, y = 2, speed = -1, name = \"GO\"}, {x = 3, y = 4, speed = 5, name = \"XY\"}, …]";
    // Bytes of no known type are shown as hex pairs separated by blanks.
    QTest::newRow("bytes of no known type") << QByteArray("3 bytes") << QByteArray("\x2a\x00\xff", 3) << natural
                                            << "3 bytes" << "2A 00 FF";
    // In decimal the same kind of bytes reads as one little-endian number: 00 01 is 256.
    QTest::newRow("bytes in decimal") << QByteArray("2 bytes") << QByteArray("\x00\x01", 2) << decimal << "2 bytes"
                                      << "256";
    // Fewer bytes than the type's size fall back to showing the bytes that were read as hex.
    QTest::newRow("bytes cut short by the end of RAM") << QByteArray("score") << QByteArray("\x2a") << natural
                                                       << "int" << "2A";
}

void TestWatchValues::text()
{
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, bytes);
    QFETCH(int, format);
    QFETCH(QString, type);
    QFETCH(QString, value);
    const CTypePointer ctype = typeOf(variable);
    QVERIFY(ctype);
    QCOMPARE(watchTypeText(*ctype), type);
    QCOMPARE(watchValueText(bytes, *ctype, WatchFormat(format)), value);
}

void TestWatchValues::bytes_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("bytes"); // empty: refused
    // 300 is 0x012C, stored low byte first.
    QTest::newRow("decimal") << QByteArray("score") << "300" << QByteArray("\x2c\x01");
    // Blanks around the text are ignored.
    QTest::newRow("negative") << QByteArray("score") << " -1 " << QByteArray("\xff\xff");
    QTest::newRow("$hex") << QByteArray("hiscore") << "$BEEF" << QByteArray("\xef\xbe");
    // 0xFF is taken as the byte's bit pattern even for a signed char, while decimal 128, two rows
    // down, is past the signed char's range of -128 to 127.
    QTest::newRow("0x hex into a signed char") << QByteArray("delta") << "0xFF" << QByteArray("\xff");
    QTest::newRow("a character") << QByteArray("flags") << "'A'" << QByteArray("A");
    QTest::newRow("a pointer") << QByteArray("current") << "$2309" << QByteArray("\x09\x23");
    QTest::newRow("hex bytes of no known type") << QByteArray("3 bytes") << "2a 00 ff" << QByteArray("\x2a\x00\xff", 3);
    // 256 does not fit in an unsigned char's 0 to 255.
    QTest::newRow("too large") << QByteArray("flags") << "256" << QByteArray();
    QTest::newRow("too large for a signed char in decimal") << QByteArray("delta") << "128" << QByteArray();
    QTest::newRow("too small") << QByteArray("delta") << "-129" << QByteArray();
    QTest::newRow("negative into unsigned") << QByteArray("hiscore") << "-1" << QByteArray();
    QTest::newRow("not a number") << QByteArray("score") << "ten" << QByteArray();
    QTest::newRow("two signs") << QByteArray("score") << "--1" << QByteArray();
    // A struct as a whole takes no typed value.
    QTest::newRow("a struct whole") << QByteArray("ships") << "1" << QByteArray();
    QTest::newRow("more bytes than it has") << QByteArray("2 bytes") << "01 02 03" << QByteArray();
    // An odd number of hex digits leaves half a byte, so the text is refused.
    QTest::newRow("half a byte") << QByteArray("2 bytes") << "012" << QByteArray();
}

void TestWatchValues::bytes()
{
    QFETCH(QByteArray, variable);
    QFETCH(QString, typed);
    QFETCH(QByteArray, bytes);
    QString error;
    const std::optional<QByteArray> written = watchValueBytes(typed, *typeOf(variable), &error);
    if (bytes.isEmpty()) {
        QVERIFY(!written);
        QVERIFY(!error.isEmpty());
        return;
    }
    QVERIFY2(written, qPrintable(error));
    QCOMPARE(*written, bytes);
}

void TestWatchValues::parts()
{
    QStringList members;
    // current's target is struct ship; each part is written as label@offset:size.
    for (const WatchPart &part : watchParts(*typeOf("current")->target))
        members << QStringLiteral("%1@%2:%3").arg(part.label).arg(part.offset).arg(part.type->size);
    // The members follow one another with no padding: speed at 2, name at 4.
    QCOMPARE(members, (QStringList{".x@0:1", ".y@1:1", ".speed@2:2", ".name@4:3"}));
    const QList<WatchPart> elements = watchParts(*typeOf("grid"));
    // grid has 300 elements, but only the first maxWatchElements come back as parts.
    QCOMPARE(elements.size(), maxWatchElements); // of 300: the rest is "more"
    QCOMPARE(elements.last().label, QStringLiteral("[255]"));
    // The last part, index 255, lies 255 × 2 = 510 bytes in, since int is 2 bytes.
    QCOMPARE(elements.last().offset, 510);
    // A scalar such as score has no parts to open.
    QVERIFY(watchParts(*typeOf("score")).isEmpty());
}

QTEST_GUILESS_MAIN(TestWatchValues)
#include "test_watchvalues.moc"
