#include "support/editorhost.h"
#include "support/fixtures.h"
#include "editing/linenotes.h"
#include "graphics/graphicsdock.h"
#include "graphics/linepictures.h"
#include "graphics/picturetip.h"

#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>

// The pictures of the open documents: notes under their lines, the pane on a resting pointer,
// the Graphics dock.
class TestLinePictures : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void problemsAreNotedOnOpenAndSave();
    void buildAndPictureNotesKeepEachOther();
    void restingOnALineShowsItsPicture();
    void dockShowsThePicturesAndTheirMemory();
    void dockGoesToTheLineOfARegion();

private:
    TFormEdit *openSource(const QByteArray &text, const QString &name = QStringLiteral("game.c"));
    QStringList notedLines(TFormEdit *editor) const;
    GraphicsDock *addDock();

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<FakeEditorHost> m_host;
    LinePictures *m_pictures = nullptr;
};

namespace {
const QByteArray game = "#include <huc.h>\n"
                        "#incspr(ship,\"sheet.pcx\",0,0,2,1)\n"
                        "#incspr(left,\"sheet.pcx\",0,0,1,1)\n"
                        "#incchr(font,\"sheet.pcx\",16,0,2,2)\n"
                        "#incpal(pal,\"sheet.pcx\",0,2)\n"
                        "main() {}\n";

int marksOn(QsciScintilla *text, int line)
{
    return text->markersAtLine(line) & (lineNoteMarker(Severity::Error) | lineNoteMarker(Severity::Warning));
}
} // namespace

void TestLinePictures::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(QFile::copy(fixture(QStringLiteral("pictures/mixed.pcx")), m_folder->filePath(QStringLiteral("sheet.pcx"))));
    m_host = std::make_unique<FakeEditorHost>();
    m_pictures = new LinePictures(m_host->editorWindows(), nullptr, m_host->window());
    QVERIFY(m_host->show());
}

void TestLinePictures::cleanup()
{
    m_host.reset();
    m_folder.reset();
}

TFormEdit *TestLinePictures::openSource(const QByteArray &text, const QString &name)
{
    const QString path = m_folder->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return nullptr;
    file.close();
    return m_host->open(path);
}

QStringList TestLinePictures::notedLines(TFormEdit *editor) const
{
    QStringList noted;
    QsciScintilla *text = editor->RichEdit1;
    for (int line = 0; line < text->lines(); ++line) {
        if (marksOn(text, line) != 0 || !text->annotation(line).isEmpty())
            noted << QStringLiteral("%1: %2").arg(line + 1).arg(text->annotation(line));
    }
    return noted;
}

GraphicsDock *TestLinePictures::addDock()
{
    auto *dock = new GraphicsDock(m_host->editorWindows(), *m_pictures, m_host->window());
    m_host->window()->addDockWidget(Qt::RightDockWidgetArea, dock);
    dock->show();
    return dock;
}

void TestLinePictures::problemsAreNotedOnOpenAndSave()
{
    TFormEdit *editor = openSource(game);
    QVERIFY(editor);
    const QString stray = QStringLiteral("Warning: The unit at (0, 0) uses palette 0, but pixels (5, 3), (6, 3) use another");
    QCOMPARE(notedLines(editor), (QStringList{QStringLiteral("2: ") + stray, QStringLiteral("3: ") + stray}));
    QVERIFY(marksOn(editor->RichEdit1, 1) & lineNoteMarker(Severity::Warning));

    // Moved one sprite off the sheet: marked as an error once saved, before any build.
    QsciScintilla *text = editor->RichEdit1;
    text->setSelection(2, 0, 2, text->lineLength(2) - 1);
    text->replaceSelectedText(QStringLiteral("#incspr(left,\"sheet.pcx\",16,0,2,1)"));
    QVERIFY(editor->save());
    QCOMPARE(notedLines(editor), (QStringList{QStringLiteral("2: ") + stray,
                                              QStringLiteral("3: Error: Coordinates out of range!")}));
    QVERIFY(marksOn(text, 2) & lineNoteMarker(Severity::Error));

    // A picture gone from the disk is said so at the next save; fixed lines lose their notes.
    QVERIFY(QFile::remove(m_folder->filePath(QStringLiteral("sheet.pcx"))));
    text->setText(QStringLiteral("#incspr(ship,\"sheet.pcx\")\nmain() {}\n"));
    QVERIFY(editor->save());
    QCOMPARE(notedLines(editor),
             (QStringList{QStringLiteral("1: Error: The picture %1 does not exist").arg(m_folder->filePath(QStringLiteral("sheet.pcx")))}));
}

// A build's notes and the pictures' share the lines; each source replaces only its own.
void TestLinePictures::buildAndPictureNotesKeepEachOther()
{
    TFormEdit *editor = openSource(game);
    QVERIFY(editor);
    QsciScintilla *text = editor->RichEdit1;
    Diagnostic buildError;
    buildError.line = 2;
    buildError.message = QStringLiteral("bad");
    setLineNotes(text, NoteSource::Build, {buildError});
    QVERIFY(text->annotation(1).startsWith(QStringLiteral("Error: bad\nWarning: The unit at (0, 0)")));

    clearLineNotes(text, NoteSource::Build);
    QVERIFY(!text->annotation(1).contains(QStringLiteral("bad")));
    QVERIFY(text->annotation(2).startsWith(QStringLiteral("Warning: The unit at (0, 0)")));
    clearLineNotes(text, NoteSource::Pictures);
    QCOMPARE(notedLines(editor), QStringList());
}

void TestLinePictures::restingOnALineShowsItsPicture()
{
    TFormEdit *editor = openSource(game);
    QVERIFY(editor);
    QsciScintilla *text = editor->RichEdit1;
    const auto restOnLine = [text](int line) {
        const long position = text->positionFromLineIndex(line, 3);
        const int x = int(text->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0, position));
        const int y = int(text->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, position));
        // Where the pointer rests: a rest reported after it left the text shows nothing.
        QCursor::setPos(text->viewport()->mapToGlobal(QPoint(x, y + 2)));
        emit text->SCN_DWELLSTART(int(position), x, y + 2);
    };
    PictureTip *tip = m_pictures->tip();

    restOnLine(3); // #incchr(font,"sheet.pcx",16,0,2,2)
    QTRY_VERIFY(tip->isVisible());
    QCOMPARE(tip->text(), (QStringList{m_folder->filePath(QStringLiteral("sheet.pcx")),
                                       QStringLiteral("32 \u00d7 16 pixels"),
                                       QStringLiteral("2 \u00d7 2 characters of 8 \u00d7 8 pixels at (16, 0)"),
                                       QStringLiteral("64 words of video memory"), QStringLiteral("Palettes used: 1")})
                              .join(u'\n'));
    // A 32 x 16 sheet is enlarged by whole steps, at most eight, with the region framed on it.
    const QImage shown = tip->findChild<QLabel *>(QStringLiteral("pictureTipImage"))->pixmap().toImage();
    QCOMPARE(shown.size(), QSize(256, 128));
    // The frame at x = 16: a light line between dark edges; inside it, the picture.
    QCOMPARE(shown.pixel(16 * 8, 60), qRgb(0xff, 0xd0, 0x40));
    QCOMPARE(shown.pixel(16 * 8 - 1, 60), qRgb(0, 0, 0));
    QVERIFY(shown.pixel(16 * 8 + 40, 60) != qRgb(0, 0, 0));

    emit text->SCN_DWELLEND(0, 0, 0);
    QVERIFY(!tip->isVisible());
    restOnLine(5); // main() {}
    QVERIFY(!tip->isVisible());
    // Scintilla reports a rest on the ship's line after the pointer left the text.
    const long ship = text->positionFromLineIndex(1, 3);
    QCursor::setPos(m_host->window()->mapToGlobal(QPoint(2, 2)));
    emit text->SCN_DWELLSTART(int(ship), int(text->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0, ship)),
                              int(text->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, ship)) + 2);
    QVERIFY(!tip->isVisible());
    restOnLine(4); // the palettes
    QTRY_VERIFY(tip->isVisible());
    QVERIFY(tip->text().contains(QStringLiteral("Palettes 0 to 1: 32 colours of the colour table")));
}

void TestLinePictures::dockShowsThePicturesAndTheirMemory()
{
    GraphicsDock *dock = addDock();
    TFormEdit *editor = openSource(game);
    QVERIFY(editor);
    editor->subWindow()->setFocus();
    dock->refresh();

    QCOMPARE(dock->list()->topLevelItemCount(), 1);
    const QTreeWidgetItem *sheet = dock->list()->topLevelItem(0);
    QCOMPARE(sheet->text(0), QStringLiteral("sheet.pcx"));
    QCOMPARE(sheet->childCount(), 4);
    QCOMPARE(sheet->child(0)->text(0),
             QStringLiteral("2: #incspr ship, 2 \u00d7 1 at (0, 0), 128 words \u2014 The unit at (0, 0) uses palette 0, "
                            "but pixels (5, 3), (6, 3) use another"));
    QCOMPARE(sheet->child(3)->text(0), QStringLiteral("5: #incpal pal, palettes 0 to 1"));
    // 128 + 64 sprite words, 64 character words; palettes go to the colour table.
    QCOMPARE(dock->memoryText(), QStringLiteral("Video memory: 256 of 32768 words (1%), 64 KB"));

    // Beside a SuperGrafx image, two chips.
    QFile image(m_folder->filePath(QStringLiteral("game.sgx")));
    QVERIFY(image.open(QIODevice::WriteOnly));
    image.close();
    dock->refresh();
    QCOMPARE(dock->memoryText(), QStringLiteral("Video memory: 256 of 65536 words (0%), two chips of 64 KB (SuperGrafx)"));
}

void TestLinePictures::dockGoesToTheLineOfARegion()
{
    GraphicsDock *dock = addDock();
    TFormEdit *editor = openSource(game);
    QVERIFY(editor);
    dock->refresh();
    PictureCanvas *canvas = dock->canvas();
    QVERIFY(canvas->isVisible());
    // The sheet is 32 x 16, drawn 8 times as large: the left sprite, also inside the ship's
    // region, is the smaller one; the font's region is on the right.
    QCOMPARE(canvas->lineAt(QPoint(40, 40)), 3);
    QCOMPARE(canvas->lineAt(QPoint(200, 40)), 4);

    QsciScintilla *text = editor->RichEdit1;
    text->setCursorPosition(5, 0);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(200, 100));
    int line = -1, index = -1;
    QTRY_VERIFY((text->getCursorPosition(&line, &index), line == 3));

    // A line of the list goes there too.
    QTreeWidgetItem *ship = dock->list()->topLevelItem(0)->child(0);
    emit dock->list()->itemActivated(ship, 0);
    QTRY_VERIFY((text->getCursorPosition(&line, &index), line == 1));
}

QTEST_MAIN(TestLinePictures)
#include "test_linepictures.moc"
