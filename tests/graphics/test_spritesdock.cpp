// The Sprites dock against the fake emulator: filled at a stop while in view, each sprite with
// its picture and, where the game's load call tells it, the #incspr line of its picture; the
// sprites on the screen framed where they are; selection shared by table and screen; the
// SuperGrafx's second chip; a row's picture line opened.
#include "support/editorhost.h"
#include "support/watchprogram.h"
#include "graphics/spritescreen.h"
#include "graphics/spritesdock.h"
#include "graphics/spritetablemodel.h"

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QFile>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
using Frames = QMap<int, QRect>; // table row -> where on the 256x224 screen

// The fake's sprites load from here: $5000 on the first chip (sprite 0), $1000 on the second.
const char *const gameSource = "#incspr(bonk,\"x.pcx\",0,0,2,2)\n"
                               "#incspr(ship,\"ship.pcx\",0,0,2,4)\n"
                               "\n"
                               "void main()\n"
                               "{\n"
                               "    load_vram(0x5000, bonk, 0x400);\n"
                               "    sgx_load_vram(0x1000, ship, 0x200);\n"
                               "}\n";
} // namespace

// Each test gets its own folder, fake editor host, session and dock from init(), and cleanup()
// removes them along with the fake emulator's environment settings, so no stop, log or setting
// passes from one test to the next.
class TestSpritesDock : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void filledAtAStop_data();
    void filledAtAStop();
    void superGrafxShowsTheChipThatDraws();
    void tableAndScreenShareTheSelection();
    void opensThePictureLine_data();
    void opensThePictureLine();
    void readOnlyWhileInView();
    void emulatorRefusal();

private:
    // Starts a session on the watch program (as `image`, .pce or .sgx) and waits for its stop.
    void startAndStop(const QString &image);
    QString cell(int row, int column) const;
    int callsOf(const QString &tool) const;

    // The temporary folder holds the watch program, its .sym file, game.c and the fake's request
    // log.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeEditorHost> m_host;
    std::unique_ptr<DebugSession> m_session;
    std::unique_ptr<SpritesDock> m_dock;
};

// The dock is given the session, the editor windows and a list of sources that includes gone.c,
// which is never written, so a source that does not exist must not stop the sprites being filled.
void TestSpritesDock::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(writeWatchProgram(m_dir->path()));
    // The same program under a .sgx name lets the SuperGrafx rows run without a second build.
    QVERIFY(QFile::copy(m_dir->filePath("watch.pce"), m_dir->filePath("watch.sgx")));
    QFile source(m_dir->filePath("game.c"));
    QVERIFY(source.open(QIODevice::WriteOnly) && source.write(gameSource) == qint64(strlen(gameSource)));
    source.close();
    // The fake emulator appends each request it receives to this log, and callsOf() counts them
    // there.
    qputenv("FAKE_GEARGRAFX_LOG", QFile::encodeName(m_dir->filePath("received.log")));
    m_host = std::make_unique<FakeEditorHost>();
    m_session = std::make_unique<DebugSession>();
    const QString program = m_dir->filePath("watch.c");
    m_session->setBreakpointSource([program] { return DebugSession::Breakpoints{{program, {36}}}; });
    const QStringList sources{m_dir->filePath("game.c"), m_dir->filePath("gone.c")};
    m_dock = std::make_unique<SpritesDock>(m_session.get(), m_host->editorWindows(), [sources] { return sources; });
    // Gives the screen view enough room for the frames that frameOnWidget() and the mouse clicks
    // use.
    m_dock->resize(700, 700);
}

void TestSpritesDock::cleanup()
{
    // The dock was built with a raw pointer to the session, so it is destroyed first; the folder
    // goes last, after everything that may still use its files.
    m_dock.reset();
    m_session.reset();
    m_host.reset();
    for (const char *name : {"FAKE_GEARGRAFX_SGX", "FAKE_GEARGRAFX_SPRITES", "FAKE_GEARGRAFX_FAULT", "FAKE_GEARGRAFX_ON", "FAKE_GEARGRAFX_LOG"})
        qunsetenv(name);
    m_dir.reset();
}

void TestSpritesDock::startAndStop(const QString &image)
{
    // The spy is set up before start() so that a stop arriving early is still counted.
    QSignalSpy paused(m_session.get(), &DebugSession::paused);
    QVERIFY(m_session->start(fakeEmulatorCommand(), m_dir->filePath(image),
                             SymbolFiles::read(m_dir->filePath("watch.sym"))));
    QTRY_COMPARE(paused.size(), 1);
}

QString TestSpritesDock::cell(int row, int column) const
{
    return m_dock->table()->model()->index(row, column).data().toString();
}

int TestSpritesDock::callsOf(const QString &tool) const
{
    QFile log(m_dir->filePath("received.log"));
    // Counts occurrences of `"name":"<tool>"` in the log, and gives 0 when the log does not exist,
    // meaning no request was sent.
    return log.open(QIODevice::ReadOnly) ? int(log.readAll().count(QStringLiteral("\"name\":\"%1\"").arg(tool).toLatin1()))
                                         : 0;
}

void TestSpritesDock::filledAtAStop_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<int>("chip");
    QTest::addColumn<Frames>("frames");
    QTest::addColumn<QStringList>("rows");        // the first two rows: position, size, pattern, flags, picture
    // Each frame sits 32 to the left of and 64 above the position shown: 160, 179 is framed at
    // 128, 115 and 100, 100 at 68, 36.
    QTest::newRow("PC Engine")
        << "watch.pce" << 1
        << Frames{{0, QRect(128, 115, 32, 32)}, {1, QRect(68, 36, 16, 16)}, {5, QRect(8, 136, 16, 32)}}
        << QStringList{"160, 179", "32x32", "$5000", "in front, h-flip", "bonk — game.c:1",
                       "100, 100", "16x16", "$5400", "in front, v-flip", "not told by a load call"};
    QTest::newRow("SuperGrafx, its second chip")
        << "watch.sgx" << 2 << Frames{{0, QRect(48, 56, 32, 64)}}
        << QStringList{"80, 120", "32x64", "$1000", "in front", "ship — game.c:2",
                       "0, 0 (off screen)", "16x16", "$0000", "behind", "not told by a load call"};
}

void TestSpritesDock::filledAtAStop()
{
    QFETCH(QString, image);
    QFETCH(int, chip);
    QFETCH(Frames, frames);
    QFETCH(QStringList, rows);
    if (chip == 2)
        qputenv("FAKE_GEARGRAFX_SGX", "1");
    m_dock->show();
    startAndStop(image);
    // The chip selector is shown only for a SuperGrafx session.
    QCOMPARE(m_dock->chips()->isVisibleTo(m_dock.get()), chip == 2);
    m_dock->chips()->setCurrentIndex(chip - 1);
    QTRY_COMPARE(m_dock->status(), QStringLiteral("VDC %1 at this stop: 64 sprites, %2 on the screen.")
                                       .arg(chip)
                                       .arg(frames.size()));
    QAbstractItemModel *model = m_dock->table()->model();
    QCOMPARE(model->rowCount(), 64);
    // Every one of the 64 rows, shown on the screen or not, carries its picture as an icon.
    for (int row = 0; row < 64; ++row)
        QVERIFY2(!model->index(row, SpriteTableModel::Index).data(Qt::DecorationRole).value<QIcon>().isNull(),
                 qPrintable(QString::number(row)));
    const int columns[] = {SpriteTableModel::Position, SpriteTableModel::Size, SpriteTableModel::Pattern,
                           SpriteTableModel::Flags, SpriteTableModel::Picture};
    QStringList shown;
    // The two rows are laid out as position, size, pattern, flags and picture, in that order, to
    // match the data column.
    for (int row = 0; row < 2; ++row) {
        for (int column : columns)
            shown << cell(row, column);
    }
    QCOMPARE(shown, rows);
    QCOMPARE(m_dock->screen()->frames(), frames);
}

// A SuperGrafx game that draws its sprites with the second chip: the stop shows that chip
// until the user picks one.
void TestSpritesDock::superGrafxShowsTheChipThatDraws()
{
    qputenv("FAKE_GEARGRAFX_SGX", "1");
    // Makes the fake draw its sprites with the second chip only, so at the stop the dock shows VDC
    // 2 without being asked.
    qputenv("FAKE_GEARGRAFX_SPRITES", "2");
    m_dock->show();
    startAndStop("watch.sgx");
    QTRY_COMPARE(m_dock->status(), QStringLiteral("VDC 2 at this stop: 64 sprites, 1 on the screen."));
    QCOMPARE(m_dock->chips()->currentIndex(), 1);

    m_dock->chips()->setCurrentIndex(0);
    // setCurrentIndex() does not emit activated(), which Qt sends only on a user's choice, so it
    // is emitted here to act as the user picking VDC 1.
    emit m_dock->chips()->activated(0);
    QTRY_COMPARE(m_dock->status(), QStringLiteral("VDC 1 at this stop: 64 sprites, 0 on the screen."));
}

void TestSpritesDock::tableAndScreenShareTheSelection()
{
    m_dock->show();
    // Waits for the window to be exposed so that the widget geometry used for frames and clicks is
    // real.
    QVERIFY(QTest::qWaitForWindowExposed(m_dock.get()));
    startAndStop("watch.pce");
    QTRY_COMPARE(m_dock->table()->model()->rowCount(), 64);
    m_dock->table()->selectRow(1);
    QCOMPARE(m_dock->screen()->selectedRow(), 1);

    // Sprite 5's frame, drawn in proportion to the screen shown.
    const QRect frame = m_dock->screen()->frameOnWidget(5);
    const QRect screen = m_dock->screen()->frameOnWidget(0);
    QVERIFY(!frame.isEmpty());
    // Sprite 5 is 16x32, so its frame must keep twice its width as height at whatever scale the
    // screen is drawn.
    QCOMPARE(qreal(frame.height()) / frame.width(), 2.0);
    // Sprite 5 at 8, 136 lies left of and below sprite 0 at 128, 115.
    QVERIFY(frame.left() < screen.left() && frame.top() > screen.top());
    QTest::mouseClick(m_dock->screen(), Qt::LeftButton, {}, frame.center());
    QCOMPARE(m_dock->table()->selectionModel()->selectedRows().value(0).row(), 5);
    QCOMPARE(m_dock->screen()->selectedRow(), 5);

    // The next stop fills the table again and keeps the sprite selected.
    QSignalSpy filled(m_dock->table()->model(), &QAbstractItemModel::modelReset);
    QSignalSpy paused(m_session.get(), &DebugSession::paused);
    m_session->resume();
    QTRY_COMPARE(paused.size(), 1);
    QTRY_COMPARE(filled.size(), 1);
    QCOMPARE(m_dock->table()->selectionModel()->selectedRows().value(0).row(), 5);
    QCOMPARE(m_dock->screen()->selectedRow(), 5);
}

void TestSpritesDock::opensThePictureLine_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("line"); // 0: nothing opens
    QTest::newRow("Enter on a row whose picture is told") << true << 0 << 1;
    QTest::newRow("a double-click on it") << false << 0 << 1;
    QTest::newRow("Enter on a row whose picture is not told") << true << 1 << 0;
}

void TestSpritesDock::opensThePictureLine()
{
    QFETCH(bool, byKey);
    QFETCH(int, row);
    QFETCH(int, line);
    m_dock->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dock.get()));
    startAndStop("watch.pce");
    QTRY_COMPARE(m_dock->table()->model()->rowCount(), 64);
    QTableView *table = m_dock->table();
    table->selectRow(row);
    if (byKey) {
        QTest::keyClick(table, Qt::Key_Return);
    } else {
        const QRect cell = table->visualRect(table->model()->index(row, SpriteTableModel::Picture));
        // The double click needs a single press before it, as a real one would have.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center()); // the press a double click follows
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }
    TFormEdit *editor = m_host->editorWindows().find(m_dir->filePath("game.c"));
    if (line == 0) {
        // When a row's picture line is not told, no editor window may be opened at all.
        QVERIFY(m_host->editorWindows().all().isEmpty());
        return;
    }
    QVERIFY(editor);
    int caretLine = -1;
    int index = -1;
    editor->RichEdit1->getCursorPosition(&caretLine, &index);
    // getCursorPosition() counts lines from zero, while the directive lines are counted from one.
    QCOMPARE(caretLine + 1, line);
}

// Nothing is asked of the emulator for a dock out of view; shown during a stop, it reads.
void TestSpritesDock::readOnlyWhileInView()
{
    startAndStop("watch.pce");
    // The stop came while the dock was hidden, so nothing was read.
    QCOMPARE(m_dock->table()->model()->rowCount(), 0);
    m_dock->show();
    QTRY_COMPARE(m_dock->table()->model()->rowCount(), 64);
    // Exactly one request is expected, the one made when the dock was shown, none while it was out
    // of view.
    QCOMPARE(callsOf("list_sprites"), 1);

    m_session->resume();
    QTRY_COMPARE(m_session->state(), DebugSession::State::Running);
    // While the game runs, the table keeps what was read at the last stop.
    QCOMPARE(m_dock->status(), QStringLiteral("The game runs: the sprites are as they were at the last stop."));
}

void TestSpritesDock::emulatorRefusal()
{
    // Makes the fake answer list_sprites with an error, whose text must reach the status; the
    // table and the screen are left empty.
    qputenv("FAKE_GEARGRAFX_FAULT", "iserror");
    qputenv("FAKE_GEARGRAFX_ON", "list_sprites");
    m_dock->show();
    startAndStop("watch.pce");
    QTRY_COMPARE(m_dock->status(),
                 QStringLiteral("The emulator gave no sprites of VDC 1: list_sprites: Failed to load media"));
    QCOMPARE(m_dock->table()->model()->rowCount(), 0);
    QVERIFY(m_dock->screen()->frames().isEmpty());
}

QTEST_MAIN(TestSpritesDock)
#include "test_spritesdock.moc"
