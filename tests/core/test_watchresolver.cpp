// Where each watch expression's bytes lie in the console's RAM, worked out from a real program:
// its symbol file, its C declarations and what hucc reserved for its globals.
#include "support/fixtures.h"
#include "core/symbolfile.h"
#include "core/watchresolver.h"

#include <QFile>
#include <QtTest>

namespace {
// A fixture that cannot be opened gives an empty array, so the failure shows up in the checks of
// initTestCase rather than here.
QByteArray fixtureBytes(const QString &name)
{
    QFile file(fixture(QStringLiteral("watch/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestWatchResolver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reservedSizesOfTheRealProgram();
    void resolve_data();
    void resolve();

private:
    // Filled once in initTestCase and shared by every row of resolve.
    SymbolFile m_symbols;
    CDataTypes m_types;
    // The size of each label's reservation, read from the assembler output watch.s.
    QHash<QByteArray, int> m_reserved;
};

void TestWatchResolver::initTestCase()
{
    // The symbol file is parsed with the project folder and its own file name; the name shows up
    // again in the "not in watch.sym" error.
    m_symbols = SymbolFile::parse(fixtureBytes("watch.sym"), QStringLiteral("/home/user/watch"), "watch.sym");
    QVERIFY(m_symbols.isValid());
    m_types.read(fixtureBytes("watch.c"));
    m_reserved = reservedSizes(fixtureBytes("watch.s"));
}

void TestWatchResolver::reservedSizesOfTheRealProgram()
{
    // _ships is 28 bytes: 4 elements of 7, which matches the element offsets of 7 used in the rows
    // below.
    const QHash<QByteArray, int> expected{{"_frame", 1},   {"_score", 2},   {"_message", 10}, {"_ships", 28},
                                          {"_current", 2}, {"_hiscore", 2}, {"_delta", 1}};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(m_reserved.value(it.key()), it.value());
    // Code labels and the compiler's own are no data it reserved.
    QVERIFY(!m_reserved.contains("_main"));
}

void TestWatchResolver::resolve_data()
{
    QTest::addColumn<QString>("expression");
    // Offsets count from the start of work RAM: $2000 in bank $F8 is offset 0, so $2098 is 0x98
    // and $22FD is 0x2FD.
    QTest::addColumn<int>("offset"); // in work RAM: bank $F8's $2000 is 0
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("type"); // how C writes it, or the error
    // _score is f8:22fd, _frame f8:2094, _message f8:22ff, _ships f8:2309, _current f8:2325.
    QTest::newRow("an int") << "score" << 0x2FD << 2 << "int";
    QTest::newRow("its label") << "_score" << 0x2FD << 2 << "int";
    // frame lies at f8:2094, in the zero page, so its offset is 0x94.
    QTest::newRow("a zero-page variable") << "frame" << 0x94 << 1 << "unsigned char";
    QTest::newRow("a char array whole") << "message" << 0x2FF << 10 << "array";
    // message starts at 0x2FF and char is 1 byte, so element 3 is at 0x2FF + 3 = 0x302.
    QTest::newRow("an element") << "message[3]" << 0x302 << 1 << "char";
    // Element 2 of ships starts 2 × 7 = 14 bytes in, and speed is 2 bytes into the struct.
    QTest::newRow("a struct's member in an array") << "ships[2].speed" << 0x309 + 14 + 2 << 2 << "int";
    // Element 3 starts at 21, name at 4 within it, and index 2 of a char array adds 2 more.
    QTest::newRow("an array in a struct") << "ships[3].name[2]" << 0x309 + 21 + 4 + 2 << 1 << "char";
    // current is read through readPointer, which points it at ships[2]; y lies 1 byte into that
    // struct.
    QTest::newRow("through a pointer into RAM") << "current->y" << 0x309 + 14 + 1 << 1 << "unsigned char";
    QTest::newRow("an address") << "$2098:2" << 0x98 << 2 << "bytes";
    // zp:$94 lands at the same offset as frame, since zero-page $94 is $2094.
    QTest::newRow("the zero page") << "zp:$94" << 0x94 << 1 << "bytes";

    QTest::newRow("a name in no symbol file") << "lives" << 0 << 0 << "error: lives is not in watch.sym";
    QTest::newRow("code, not data") << "main" << 0 << 0 << "error: main is in bank $00 at $";
    // ships has 4 elements, so the highest index is 3.
    QTest::newRow("an index past the end") << "ships[4]" << 0 << 0
                                           << "error: ships[4] is past the end: ships has 4 elements";
    QTest::newRow("an element of a non-array") << "score[1]" << 0 << 0 << "error: score is no array";
    QTest::newRow("a member that is not there") << "ships[0].z" << 0 << 0 << "error: struct ship has no member z";
    QTest::newRow("a member of a non-struct") << "score.x" << 0 << 0 << "error: score is no struct";
    QTest::newRow("-> on a non-pointer") << "score->x" << 0 << 0 << "error: score is no pointer to a struct";
    // Only $2000 to $3FFF is work RAM, so $E000 has no offset.
    QTest::newRow("an address outside RAM") << "$E000" << 0 << 0 << "error: $E000 is not in RAM ($2000-$3FFF)";
    // A parse error passes through the resolver with its message unchanged.
    QTest::newRow("an expression that is none") << "score +" << 0 << 0 << "error: '+' where";
}

void TestWatchResolver::resolve()
{
    QFETCH(QString, expression);
    QFETCH(int, offset);
    QFETCH(int, size);
    QFETCH(QString, type);
    WatchContext context;
    context.symbols = &m_symbols;
    context.types = &m_types;
    context.reserved = m_reserved;
    context.symbolFileName = QStringLiteral("watch.sym");
    // current = &ships[2], as the program sets it: $2309 + 14.
    context.readPointer = [](int at) -> std::optional<quint16> {
        return at == 0x325 ? std::optional<quint16>(0x2309 + 14) : std::nullopt;
    };
    const WatchPlace place = resolveWatch(parseWatchExpression(expression), context);
    if (type.startsWith(QLatin1String("error: "))) {
        // mid(7) strips the 7 characters of "error: " before the prefix is compared.
        QVERIFY2(place.error.startsWith(type.mid(7)), qPrintable(place.error));
        return;
    }
    QVERIFY2(place.isValid(), qPrintable(place.error));
    QCOMPARE(place.offset, offset);
    QCOMPARE(place.size, size);
    // Arrays and types of the Unknown kind get a fixed word; every other type is compared by its C
    // name.
    const QString written = place.type->kind == CType::Kind::Array     ? QStringLiteral("array")
                            : place.type->kind == CType::Kind::Unknown ? QStringLiteral("bytes")
                                                                       : QString::fromUtf8(place.type->name);
    QCOMPARE(written, type);
}

QTEST_GUILESS_MAIN(TestWatchResolver)
#include "test_watchresolver.moc"
