// The Memory dock against the fake emulator on a real program's symbol file: the areas the
// emulator lists, the RAM in hex with its symbols named, go to an address or a name, a typed
// byte written (a whole word in an area of words).
#include "support/watchprogram.h"
#include "debug/memorydock.h"
#include "debug/memorymodel.h"
#include "debug/programdata.h"
#include "emulator/debugsession.h"

#include <QComboBox>
#include <QFile>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Each test gets a fresh temporary program, session, program data and dock from init, paused at a
// breakpoint, and cleanup tears them down again.
class TestMemoryDock : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void ramWithItsSymbols();
    void goTo_data();
    void goTo();
    void typedBytesAreWritten();

private:
    QString cell(int offset) const;
    QAbstractItemModel *model() const { return m_dock->view()->model(); }

    // Members are released in cleanup in reverse of their construction, because the dock is built
    // on m_data and m_data on the session.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DebugSession> m_session;
    std::unique_ptr<ProgramData> m_data;
    std::unique_ptr<MemoryDock> m_dock;
};

void TestMemoryDock::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(writeWatchProgram(m_dir->path()));
    // Set before the session starts so the fake emulator sees it: work RAM offset 0x2FD holds 2A
    // and 0x2FE holds 00.
    qputenv("FAKE_GEARGRAFX_RAM", "2FD:2A 00");
    m_session = std::make_unique<DebugSession>();
    m_data = std::make_unique<ProgramData>(m_session.get());
    m_dock = std::make_unique<MemoryDock>(*m_data);
    m_dock->resize(900, 400);
    m_dock->show();
    const QString source = m_dir->filePath("watch.c");
    m_session->setBreakpointSource([source] { return DebugSession::Breakpoints{{source, {36}}}; });
    QSignalSpy paused(m_session.get(), &DebugSession::paused);
    QVERIFY(m_session->start(fakeEmulatorCommand(),
                             m_dir->filePath("watch.pce"), SymbolFiles::read(m_dir->filePath("watch.sym"))));
    QTRY_COMPARE(paused.size(), 1);
}

void TestMemoryDock::cleanup()
{
    // The dock goes first, then the data it reads, then the session the data holds.
    m_dock.reset();
    m_data.reset();
    m_session.reset();
    // Cleared so the seeded RAM does not carry into the next test.
    qunsetenv("FAKE_GEARGRAFX_RAM");
    m_dir.reset();
}

QString TestMemoryDock::cell(int offset) const
{
    // Splits a byte offset into a row and a column past FirstByteColumn; with 16 bytes per row,
    // 0x2FD is row 0x2F, column FirstByteColumn + 0xD.
    return model()->index(offset / MemoryModel::bytesPerRow, MemoryModel::FirstByteColumn + offset % MemoryModel::bytesPerRow)
        .data()
        .toString();
}

void TestMemoryDock::ramWithItsSymbols()
{
    QStringList areas;
    for (int i = 0; i < m_dock->areas()->count(); ++i)
        areas << m_dock->areas()->itemText(i);
    QCOMPARE(areas, (QStringList{"WRAM", "ZP", "VRAM"}));
    QCOMPARE(m_dock->areas()->currentText(), QStringLiteral("WRAM"));
    QCOMPARE(cell(0x2FD), QStringLiteral("2A"));
    const int row = 0x2F0 / MemoryModel::bytesPerRow;
    // Offset 0x2F0 shows as $22F0, so work RAM is shown from $2000.
    QCOMPARE(model()->index(row, MemoryModel::AddressColumn).data().toString(), QStringLiteral("$22F0"));
    QVERIFY(model()->index(row, MemoryModel::SymbolColumn).data().toString().contains(QStringLiteral("_score")));
    // A byte inside a variable names it and where in it.
    const QModelIndex second = model()->index(row, MemoryModel::FirstByteColumn + 0xE);
    // Column 0xE of row 0x2F0 is offset 0x2FE, one byte past score at 0x2FD, hence _score+1.
    QCOMPARE(second.data(Qt::ToolTipRole).toString(), QStringLiteral("$22FE _score+1"));
}

void TestMemoryDock::goTo_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("offset"); // -1: refused
    QTest::newRow("a C variable") << "score" << 0x2FD;
    // Element 1 of ships starts 7 bytes after ships at 0x309, and speed sits 2 bytes into an
    // element.
    QTest::newRow("a member") << "ships[1].speed" << 0x309 + 7 + 2;
    QTest::newRow("an address in RAM") << "$2098" << 0x98;
    QTest::newRow("0x") << "0x2100" << 0x100;
    // A -1 row expects goTo to return false, and the cursor is not checked.
    QTest::newRow("outside RAM") << "$9000" << -1;
    QTest::newRow("no such name") << "lives" << -1;
}

void TestMemoryDock::goTo()
{
    QFETCH(QString, where);
    QFETCH(int, offset);
    QCOMPARE(m_dock->goTo(where), offset >= 0);
    if (offset >= 0)
        QCOMPARE(MemoryModel::offsetOf(m_dock->view()->currentIndex()), offset);
}

void TestMemoryDock::typedBytesAreWritten()
{
    auto *model = this->model();
    // Typing "7" into offset 0x2FD is padded to two hex digits when shown.
    QVERIFY(model->setData(model->index(0x2FD / 16, MemoryModel::FirstByteColumn + 0xD), QStringLiteral("7"), Qt::EditRole));
    // Retried because the write reaches the emulator before the cell is refreshed.
    QTRY_COMPARE(cell(0x2FD), QStringLiteral("07"));
    QCOMPARE(m_session->workRam().at(0x2FD), '\x07');
    // 1FF does not fit in one byte, so setData refuses it.
    QVERIFY(!model->setData(model->index(0, MemoryModel::FirstByteColumn), QStringLiteral("1FF"), Qt::EditRole));

    // VRAM is words: a byte typed at an odd offset is written with the byte before it.
    m_dock->areas()->setCurrentIndex(m_dock->areas()->findText(QStringLiteral("VRAM")));
    // Waits for VRAM to be loaded before editing it.
    QTRY_COMPARE(cell(3), QStringLiteral("00"));
    QVERIFY(model->setData(model->index(0, MemoryModel::FirstByteColumn + 3), QStringLiteral("$C3"), Qt::EditRole));
    QTRY_COMPARE(cell(3), QStringLiteral("C3"));
    // Offset 2 is written back with its own value, so it stays 00.
    QCOMPARE(cell(2), QStringLiteral("00"));
}

QTEST_MAIN(TestMemoryDock)
#include "test_memorydock.moc"
