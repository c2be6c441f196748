// What the X-level probe cannot see from outside, measured inside the program:
//
//   ostrel-bench-inproc typing ostrel|qsci|plain FILE COUNT
//     Opens FILE as Ostrel or a floor does, puts the caret on the middle line, and types COUNT
//     characters. Each keystroke goes through the whole window-system path (shortcut override,
//     key press, key release), and its time runs until the editor has repainted. Prints
//     key_ms=<one time per key> and unpainted=<keys whose repaint never came>.
//
//   ostrel-bench-inproc output-pane
//     Whether this Ostrel shows tool output: compiles a file with a harmless tool and looks for
//     the Output pane by its object name. Prints output_pane=yes or output_pane=no.
#include "editing/formedit.h"
#include "floor/floor.h"
#include "platform/application.h"
#include "shell/form1.h"

#include <QDockWidget>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <Qsci/qsciscintilla.h>
#include <cstdio>
#include <memory>

namespace {

// The keys typed: C as one would write it, without line ends, which editors indent differently.
const char typedText[] = "int score = lives * 100 + bonus; /* level done */ ";

class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

struct Subject
{
    std::unique_ptr<QWidget> window;
    QWidget *paintedWidget = nullptr;
};

void putCaretOnMiddleLine(QsciScintilla *editor)
{
    const int line = editor->lines() / 2;
    editor->setCursorPosition(line, 0);
    editor->ensureLineVisible(line);
}

Subject openInOstrel(const QString &fileName)
{
    auto window = std::make_unique<TForm1>();
    window->show();
    window->openFiles({fileName});
    TFormEdit *editor = window->activeEditor();
    if (!editor)
        return {};
    putCaretOnMiddleLine(editor->RichEdit1);
    QWidget *viewport = editor->RichEdit1->viewport();
    return {std::move(window), viewport};
}

Subject openInFloor(const QString &fileName, bool qscintilla)
{
    std::unique_ptr<QMainWindow> window(makeBareWindow());
    window->show();
    const QByteArray bytes = readFloorFile(fileName);
    QWidget *editor = qscintilla ? makeQsciFloorEditor(bytes) : makePlainFloorEditor(bytes);
    addEditorWindow(window.get(), editor);
    if (auto *scintilla = qobject_cast<QsciScintilla *>(editor)) {
        putCaretOnMiddleLine(scintilla);
        return {std::move(window), scintilla->viewport()};
    }
    auto *plain = static_cast<QPlainTextEdit *>(editor);
    plain->setTextCursor(QTextCursor(plain->document()->findBlockByNumber(plain->blockCount() / 2)));
    plain->centerCursor();
    return {std::move(window), plain->viewport()};
}

int typing(const QString &subjectName, const QString &fileName, int count)
{
    Subject subject;
    if (subjectName == QLatin1String("ostrel"))
        subject = openInOstrel(fileName);
    else if (subjectName == QLatin1String("qsci") || subjectName == QLatin1String("plain"))
        subject = openInFloor(fileName, subjectName == QLatin1String("qsci"));
    if (!subject.window) {
        std::fprintf(stderr, "ostrel-bench-inproc: cannot open %s in %s\n", qPrintable(fileName),
                     qPrintable(subjectName));
        return 2;
    }
    QWindow *window = subject.window->windowHandle();
    if (!QTest::qWaitForWindowExposed(window)) {
        std::fputs("ostrel-bench-inproc: the window never showed\n", stderr);
        return 2;
    }
    QTest::qWait(300); // the first paints and whatever start-up left for later

    PaintCounter paints(subject.paintedWidget);
    QElapsedTimer clock;
    clock.start();
    QByteArray times;
    int unpainted = 0;
    const int textLength = int(sizeof typedText) - 1;
    for (int i = 0; i < count; ++i) {
        const int paintsBefore = paints.count;
        const qint64 start = clock.nsecsElapsed();
        QTest::keyClick(window, typedText[i % textLength]);
        // The repaint is part of the keystroke: it is when the user sees the character.
        while (paints.count == paintsBefore && clock.nsecsElapsed() - start < 200'000'000)
            QCoreApplication::processEvents();
        const qint64 end = clock.nsecsElapsed();
        if (paints.count == paintsBefore)
            ++unpainted;
        times += (times.isEmpty() ? "" : ",") + QByteArray::number((end - start) / 1e6, 'f', 3);
        QTest::qWait(10); // a fast typist's pause, in which timers run as they would
    }
    std::printf("key_ms=%s\nunpainted=%d\n", times.constData(), unpainted);
    return 0;
}

int outputPane()
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("probe.c"));
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write("int main(void) { return 0; }\n") < 0)
        return 2;
    file.close();
    TForm1 window;
    window.openFiles({source});
    window.CcPath = QStringLiteral("true");
    if (auto *compile = window.findChild<QAction *>(QStringLiteral("CompileC1")))
        compile->trigger();
    const bool shown = window.findChild<QDockWidget *>(QStringLiteral("OutputPane")) != nullptr;
    std::printf("output_pane=%s\n", shown ? "yes" : "no");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Q_INIT_RESOURCE(ostrel);
    TApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 5 && arguments[1] == QLatin1String("typing"))
        return typing(arguments[2], arguments[3], arguments[4].toInt());
    if (arguments.size() == 2 && arguments[1] == QLatin1String("output-pane"))
        return outputPane();
    std::fputs("usage: ostrel-bench-inproc typing ostrel|qsci|plain FILE COUNT | output-pane\n", stderr);
    return 2;
}
