// The rules under a debug session: which emulator command it drives, which versions do, and
// the registers read from the emulator's answer as the registers dock shows them.
#include "core/cpuregisters.h"
#include "core/debugemulator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

// Checks the emulator choice and its command line, the version gate, and reading registers from a
// JSON answer.
class TestDebugRules : public QObject
{
    Q_OBJECT

private slots:
    void emulatorCommand_data();
    void emulatorCommand();
    void versions_data();
    void versions();
    void registers_data();
    void registers();
};

// Five command slots. index is the slot used, or -1 when none is Geargrafx.
void TestDebugRules::emulatorCommand_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("line");
    // With no Geargrafx slot the plain name is run. exec makes the emulator replace the shell that
    // /bin/sh -c starts.
    QTest::newRow("none set: the one on the PATH") << QStringList{"", "", "", "", ""} << -1
                                                   << "exec geargrafx --mcp-stdio";
    QTest::newRow("another emulator only") << QStringList{"mednafen", "", "", "", ""} << -1
                                           << "exec geargrafx --mcp-stdio";
    // The first slot naming Geargrafx wins over later ones, keeps its flags and gets --mcp-stdio
    // appended.
    QTest::newRow("the first that is Geargrafx, with its flags")
        << QStringList{"mednafen", "/opt/gg/geargrafx -f", "geargrafx", "", ""} << 1
        << "exec /opt/gg/geargrafx -f --mcp-stdio";
    // A quoted path is kept quoted, and "Geargrafx" matches regardless of case.
    QTest::newRow("quoted, with a blank in its folder") << QStringList{"", "", "", "", "'/my apps/Geargrafx'"} << 4
                                                        << "exec '/my apps/Geargrafx' --mcp-stdio";
    // ~ and $GG_CONFIG are passed through for the shell to expand.
    QTest::newRow("the home folder and a variable, for the interpreter")
        << QStringList{"~/bin/geargrafx --config \"$GG_CONFIG\"", "", "", "", ""} << 0
        << "exec ~/bin/geargrafx --config \"$GG_CONFIG\" --mcp-stdio";
    // The router flags are removed, and the flags between them are kept.
    QTest::newRow("its tool router left out") << QStringList{"geargrafx --mcp-router -f --mcp-enable-router", "", "", "", ""}
                                              << 0 << "exec geargrafx -f --mcp-stdio";
    // Surrounding blanks and line breaks are trimmed.
    QTest::newRow("a line break pasted with it") << QStringList{" geargrafx -f\n", "", "", "", ""} << 0
                                                 << "exec geargrafx -f --mcp-stdio";
    // The program's name must be geargrafx itself, not merely contain it.
    QTest::newRow("a name that only holds it") << QStringList{"geargrafx-wrapper", "", "", "", ""} << -1
                                               << "exec geargrafx --mcp-stdio";
}

void TestDebugRules::emulatorCommand()
{
    QFETCH(QStringList, commands);
    QFETCH(int, index);
    QFETCH(QString, line);
    ToolCommands tools;
    for (int i = 0; i < 5; ++i)
        tools.EmuPath[i] = commands[i];
    QCOMPARE(debugEmulatorIndex(tools), index);
    // The expected command is the argv list for QProcess, with the shell line as its last item.
    QCOMPARE(debugEmulatorCommand(tools), (QStringList{"/bin/sh", "-c", line}));
}

void TestDebugRules::versions_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("supported");
    QTest::newRow("tried here") << "1.7.18" << true;
    // 1.7.8 is the lowest version accepted; 1.7.7 is refused.
    QTest::newRow("the first with ROM breakpoints") << "1.7.8" << true;
    QTest::newRow("one before") << "1.7.7" << false;
    QTest::newRow("with a v") << "v1.8.0" << true;
    // A missing patch part is accepted.
    QTest::newRow("a later major") << "2.0" << true;
    // Parts compare as numbers: 1.6.99 is still below 1.7.8.
    QTest::newRow("an older minor") << "1.6.99" << false;
    // Text that is no version, or none at all, is refused.
    QTest::newRow("not a version") << "dev" << false;
    QTest::newRow("none") << "" << false;
}

void TestDebugRules::versions()
{
    QFETCH(QString, version);
    QFETCH(bool, supported);
    QCOMPARE(isEmulatorVersionSupported(version), supported);
}

void TestDebugRules::registers_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("bank");
    // All eight MPRs, given as hex strings with their index.
    const QByteArray mprs = R"("MPR": [{"value": "FF", "index": 0}, {"value": "F8", "index": 1},
        {"value": "02", "index": 2}, {"value": "03", "index": 3}, {"value": "04", "index": 4},
        {"value": "05", "index": 5}, {"value": "01", "index": 6}, {"value": "00", "index": 7}])";
    const QStringList mprLines{"MPR0 $FF", "MPR1 $F8", "MPR2 $02", "MPR3 $03",
                               "MPR4 $04", "MPR5 $05", "MPR6 $01", "MPR7 $00"};
    // Hex case is evened out: "0a" shows as $0A. P $24 sets bits 5 and 2, so the flag line reads -
    // - T - - I - -, N first. PC $CB5D lies in $C000-$DFFF, mapped by MPR6 to bank 1. SP and
    // physical_PC are not shown.
    QTest::newRow("stopped at line 6") << R"({"A": "0a", "X": "00", "Y": "7F", "S": "F0", "P": "24",
        "PC": "CB5D", "SP": "21F0", "physical_PC": "002B5D", )" + mprs + "}"
                                       << QStringList{"A $0A", "X $00", "Y $7F", "S $F0", "P $24 - - T - - I - -",
                                                      "PC $CB5D"} + mprLines
                                       << 1;
    // A leading $ is accepted. $FFB3 lies in $E000-$FFFF, mapped by MPR7 to bank 0. P $FF shows
    // every flag letter.
    QTest::newRow("every flag, bank 0") << R"({"A": "FF", "X": "01", "Y": "02", "S": "FF", "P": "FF",
        "PC": "$FFB3", )" + mprs + "}"
                                        << QStringList{"A $FF", "X $01", "Y $02", "S $FF", "P $FF N V T B D I Z C",
                                                       "PC $FFB3"} + mprLines
                                        << 0;
    // An MPR list short of eight makes the registers invalid.
    QTest::newRow("seven MPRs") << QByteArray(R"({"A": "0", "X": "0", "Y": "0", "S": "0", "P": "0", "PC": "0",
        "MPR": [{"value": "FF", "index": 0}]})") << QStringList() << -1;
    // A PC above $FFFF makes the registers invalid.
    QTest::newRow("a PC out of range")
        << R"({"A": "0", "X": "0", "Y": "0", "S": "0", "P": "0", "PC": "10000", )" + mprs + "}"
                                       << QStringList() << -1;
    QTest::newRow("no registers") << QByteArray(R"({"error": "Core not initialized"})") << QStringList() << -1;
}

void TestDebugRules::registers()
{
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, lines);
    QFETCH(int, bank);
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    QVERIFY(document.isObject());
    const CpuRegisters registers = cpuRegistersFromJson(document.object());
    // The registers are valid exactly when lines are expected, and pcBank is checked only then.
    QCOMPARE(registers.valid, !lines.isEmpty());
    QCOMPARE(registerLines(registers), lines);
    if (registers.valid)
        QCOMPARE(registers.pcBank(), bank);
}

QTEST_GUILESS_MAIN(TestDebugRules)
#include "test_debugrules.moc"
