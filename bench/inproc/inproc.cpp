// What the X-level probe cannot see from outside, measured inside the program:
//
//   ostrel-bench-inproc typing ostrel|qsci|plain FILE COUNT
//     Opens FILE as Ostrel or a floor does, puts the caret on the middle line, and types COUNT
//     characters. Each keystroke goes through the whole window-system path (shortcut override,
//     key press, key release), and its time runs until the editor has repainted. Prints
//     key_ms=<one time per key> and unpainted=<keys whose repaint never came>.
//
//   ostrel-bench-inproc keys FILE WORD
//     Opens FILE in Ostrel and times each keystroke, to its repaint, of what one does in a big
//     file besides typing: Ctrl+End and Ctrl+Home five times each (scroll_ms), Ctrl+F with WORD
//     typed into the find bar letter by letter, Enter and Esc (find_ms), and Ctrl+G with the
//     middle line's number typed and Enter (goto_ms). The caret starts at the top.
//
//   ostrel-bench-inproc long-line ostrel|qsci FILE COUNT
//     Opens FILE, a file of one long line, as Ostrel or the QScintilla floor does, with the caret
//     at its start, and times each keystroke to its repaint: End, then COUNT characters typed at
//     the end of the line (type_ms); then the caret moved along it: COUNT times Left and
//     Ctrl+Left from the end, Home, COUNT times Right and Ctrl+Right, End (move_ms).

#include "editing/formedit.h"
#include "floor/floor.h"
#include "platform/application.h"
#include "shell/form1.h"

#include <QElapsedTimer>
#include <QKeyEvent>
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

// Times keystrokes, each from the moment the window system hands its key over (the shortcut
// check or the press of the key itself, not of Ctrl before it) to the end of the next paint,
// of one widget or of any. What the test driver runs between the press of Ctrl and of the key,
// such as steps of background colouring, happens while a real finger moves and is not counted.
// The driver hands each key over between two events, so a key never waits here for a step
// already running; a real key can, for up to one step (about 20 ms in QScintilla).
class KeyTimer : public QObject
{
public:
    KeyTimer(QWindow *window, QWidget *painted = nullptr) : m_window(window), m_painted(painted)
    {
        m_clock.start();
        qApp->installEventFilter(this);
        current = this;
    }
    ~KeyTimer() override { current = nullptr; }

    static inline KeyTimer *current = nullptr;

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, char character = 0)
    {
        m_keyAt = -1;
        m_paintedAt = -1;
        m_waiting = true;
        const qint64 start = m_clock.nsecsElapsed();
        if (character)
            QTest::keyClick(m_window, character, modifiers);
        else
            QTest::keyClick(m_window, key, modifiers);
        while (m_paintedAt < 0 && m_clock.nsecsElapsed() - start < 200'000'000)
            QCoreApplication::processEvents();
        m_waiting = false;
        if (m_paintedAt < 0 || m_keyAt < 0)
            ++unpainted;
        else
            times += (times.isEmpty() ? "" : ",") + QByteArray::number((m_paintedAt - m_keyAt) / 1e6, 'f', 3);
        QTest::qWait(10); // a fast typist's pause, in which timers run as they would
    }
    void type(const QByteArray &characters)
    {
        for (const char character : characters)
            press(Qt::Key_unknown, Qt::NoModifier, character);
    }

    QByteArray times;
    int unpainted = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_waiting && m_keyAt < 0
            && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt && key != Qt::Key_Meta)
                m_keyAt = m_clock.nsecsElapsed();
        }
        return QObject::eventFilter(watched, event);
    }

public:
    // Called when a widget has finished painting: the clock stops when the paint is done.
    void painted(QObject *widget)
    {
        if (m_waiting && m_keyAt >= 0 && m_paintedAt < 0 && (!m_painted || widget == m_painted))
            m_paintedAt = m_clock.nsecsElapsed();
    }

private:
    QWindow *m_window;
    QWidget *m_painted;
    QElapsedTimer m_clock;
    qint64 m_keyAt = -1;
    qint64 m_paintedAt = -1;
    bool m_waiting = false;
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

// Whether the editor has coloured all it shows: the colouring of the text before it runs in
// the background after a jump into a big file, and the keys are timed once it is done.
bool viewIsColoured(QsciScintilla *text)
{
    if (!text->lexer())
        return true;
    const long lastShown = text->SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE)
                         + text->SendScintilla(QsciScintilla::SCI_LINESONSCREEN);
    const long end = text->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION,
                                         static_cast<unsigned long>(std::min<long>(lastShown, text->lines() - 1)));
    return text->SendScintilla(QsciScintilla::SCI_GETENDSTYLED) >= end;
}

QWindow *shownWindow(const Subject &subject)
{
    QWindow *window = subject.window->windowHandle();
    // With no window manager, the window takes the keyboard only when asked to: its menu keys
    // (Ctrl+F, Ctrl+G) work only in the active window.
    window->requestActivate();
    if (!QTest::qWaitForWindowExposed(window) || !QTest::qWaitForWindowActive(window)) {
        std::fputs("ostrel-bench-inproc: the window never showed\n", stderr);
        return nullptr;
    }
    QTest::qWait(300); // the first paints and whatever start-up left for later
    if (auto *text = qobject_cast<QsciScintilla *>(subject.paintedWidget->parent())) {
        QElapsedTimer waited;
        waited.start();
        while (!viewIsColoured(text) && waited.elapsed() < 30'000)
            QTest::qWait(20);
        QTest::qWait(100);
    }
    return window;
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
    QWindow *window = shownWindow(subject);
    if (!window)
        return 2;
    KeyTimer keys(window, subject.paintedWidget);
    const int textLength = int(sizeof typedText) - 1;
    for (int i = 0; i < count; ++i)
        keys.type(QByteArray(1, typedText[i % textLength]));
    std::printf("key_ms=%s\nunpainted=%d\n", keys.times.constData(), keys.unpainted);
    return 0;
}

int longLine(const QString &subjectName, const QString &fileName, int count)
{
    Subject subject;
    if (subjectName == QLatin1String("ostrel"))
        subject = openInOstrel(fileName);
    else if (subjectName == QLatin1String("qsci"))
        subject = openInFloor(fileName, true);
    if (!subject.window) {
        std::fprintf(stderr, "ostrel-bench-inproc: cannot open %s in %s\n", qPrintable(fileName),
                     qPrintable(subjectName));
        return 2;
    }
    auto *scintilla = static_cast<QsciScintilla *>(subject.paintedWidget->parent());
    scintilla->setCursorPosition(0, 0);
    scintilla->ensureLineVisible(0);
    QWindow *window = shownWindow(subject);
    if (!window)
        return 2;
    const int textLength = int(sizeof typedText) - 1;
    KeyTimer typing(window, subject.paintedWidget);
    typing.press(Qt::Key_End);
    for (int i = 0; i < count; ++i)
        typing.type(QByteArray(1, typedText[i % textLength]));
    KeyTimer moving(window, subject.paintedWidget);
    for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ControlModifier}) {
        for (int i = 0; i < count; ++i)
            moving.press(Qt::Key_Left, modifiers);
    }
    moving.press(Qt::Key_Home);
    for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ControlModifier}) {
        for (int i = 0; i < count; ++i)
            moving.press(Qt::Key_Right, modifiers);
    }
    moving.press(Qt::Key_End);
    std::printf("type_ms=%s\nmove_ms=%s\nunpainted=%d\n", typing.times.constData(), moving.times.constData(),
                typing.unpainted + moving.unpainted);
    return 0;
}

int otherKeys(const QString &fileName, const QByteArray &word)
{
    Subject subject = openInOstrel(fileName);
    if (!subject.window) {
        std::fprintf(stderr, "ostrel-bench-inproc: cannot open %s\n", qPrintable(fileName));
        return 2;
    }
    auto *scintilla = static_cast<QsciScintilla *>(subject.paintedWidget->parent());
    scintilla->setCursorPosition(0, 0);
    QWindow *window = shownWindow(subject);
    if (!window)
        return 2;
    const QByteArray middleLine = QByteArray::number(scintilla->lines() / 2);

    KeyTimer scroll(window);
    for (int i = 0; i < 5; ++i) {
        scroll.press(Qt::Key_End, Qt::ControlModifier);
        scroll.press(Qt::Key_Home, Qt::ControlModifier);
    }
    KeyTimer find(window);
    find.press(Qt::Key_F, Qt::ControlModifier);
    find.type(word);
    find.press(Qt::Key_Return);
    find.press(Qt::Key_Escape);
    const int found = scintilla->selectedText() == QString::fromLatin1(word) ? 1 : 0;
    KeyTimer goTo(window);
    goTo.press(Qt::Key_G, Qt::ControlModifier);
    goTo.type(middleLine);
    goTo.press(Qt::Key_Return);

    int line = 0;
    int index = 0;
    scintilla->getCursorPosition(&line, &index);
    std::printf("scroll_ms=%s\nfind_ms=%s\ngoto_ms=%s\nfound=%d\nline_reached=%d\nunpainted=%d\n",
                scroll.times.constData(), find.times.constData(), goTo.times.constData(), found,
                line + 1 == middleLine.toInt() ? 1 : 0, scroll.unpainted + find.unpainted + goTo.unpainted);
    return 0;
}

// Tells the key timer when a paint has ended, which an event filter, seeing only its start,
// cannot: the paint is where the editor colours what it shows.
class BenchApplication : public TApplication
{
public:
    using TApplication::TApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool result = TApplication::notify(receiver, event);
        if (event->type() == QEvent::Paint && KeyTimer::current)
            KeyTimer::current->painted(receiver);
        return result;
    }
};

} // namespace

int main(int argc, char **argv)
{
    Q_INIT_RESOURCE(ostrel);
    BenchApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 5 && arguments[1] == QLatin1String("typing"))
        return typing(arguments[2], arguments[3], arguments[4].toInt());
    if (arguments.size() == 5 && arguments[1] == QLatin1String("long-line"))
        return longLine(arguments[2], arguments[3], arguments[4].toInt());
    if (arguments.size() == 4 && arguments[1] == QLatin1String("keys"))
        return otherKeys(arguments[2], arguments[3].toLatin1());
    std::fputs("usage: ostrel-bench-inproc typing ostrel|qsci|plain FILE COUNT | long-line ostrel|qsci FILE COUNT"
               " | keys FILE WORD\n", stderr);
    return 2;
}
