#include "debug/debugcontrols.h"

#include "core/debugemulator.h"
#include "core/exception.h"
#include "core/filenames.h"
#include "core/pathnames.h"
#include "core/projectfiles.h"
#include "debug/breakpointmarks.h"
#include "debug/registersdock.h"
#include "editing/formedit.h"
#include "editing/openeditors.h"
#include "platform/application.h"
#include "platform/foreignwindows.h"
#include "platform/messagebox.h"
#include "toolrun/outputpane.h"
#include "toolrun/toolsession.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QStandardPaths>
#include <Qsci/qsciscintilla.h>
#include <algorithm>

namespace {
const QString messageCaption = QStringLiteral("Debug");

QString cleanPath(const QString &fileName)
{
    return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}

// The image or its symbol file is missing or older than the source it comes from. A CD's cue
// sheet is as old as its newest track: the sheet itself is seldom rebuilt.
bool isStale(const QString &image, const QString &symbols, const QString &source)
{
    const QDateTime written = QFileInfo(source).lastModified();
    const std::optional<QDateTime> built = imageBuiltAt(QFileInfo(image));
    const QFileInfo symbolInfo(symbols);
    return !built || *built < written || !symbolInfo.exists() || symbolInfo.lastModified() < written;
}
} // namespace

DebugControls::DebugControls(QMainWindow *window, QMenu *runMenu, QMdiArea *editors, const ToolCommands &commands,
                             ToolSession *tools, OpenFile openFile)
    : QObject(window), m_window(window), m_editors(editors), m_commands(commands), m_tools(tools),
      m_openFile(std::move(openFile)), m_session(new DebugSession(this))
{
    runMenu->addSeparator();
    addCommand(runMenu, "Debug1", QStringLiteral("&Debug"), Qt::Key_F5, &DebugControls::debug);
    addCommand(runMenu, "Stepover1", QStringLiteral("Step &over"), Qt::Key_F10, &DebugControls::stepOver);
    addCommand(runMenu, "Stepinto1", QStringLiteral("Step &into"), Qt::Key_F11, &DebugControls::stepInto);
    addCommand(runMenu, "Stepout1", QStringLiteral("Step o&ut"), Qt::SHIFT | Qt::Key_F11, &DebugControls::stepOut);
    addCommand(runMenu, "Runtocursor1", QStringLiteral("Run to &cursor"), Qt::CTRL | Qt::Key_F10,
               &DebugControls::runToCursor);
    addCommand(runMenu, "Pause1", QStringLiteral("&Pause"), QKeySequence(), &DebugControls::pause);
    addCommand(runMenu, "Stopdebugging1", QStringLiteral("Stop debugging"), Qt::CTRL | Qt::Key_F2,
               &DebugControls::stopDebugging);
    addCommand(runMenu, "Togglebreakpoint1", QStringLiteral("Toggle &breakpoint"), Qt::CTRL | Qt::Key_B,
               &DebugControls::toggleBreakpoint);

    m_session->setBreakpointSource([this] { return breakpoints(); });
    connect(m_session, &DebugSession::stateChanged, this, [this](DebugSession::State state) {
        updateActions();
        if (state == DebugSession::State::Running) {
            clearPcLines();
            if (m_registers)
                m_registers->showNote(QStringLiteral("Running"));
        }
    });
    connect(m_session, &DebugSession::paused, this, &DebugControls::showPaused);
    connect(m_session, &DebugSession::message, this, &DebugControls::say);
    // Once the session has sent the breakpoints it is sending: moving one asks for them again.
    connect(m_session, &DebugSession::breakpointMoved, this, &DebugControls::moveBreakpoint, Qt::QueuedConnection);
    connect(m_session, &DebugSession::ended, this, [this](const QString &reason) {
        clearPcLines();
        if (!m_imageWatcher.files().isEmpty())
            m_imageWatcher.removePaths(m_imageWatcher.files());
        if (m_registers)
            m_registers->showNote(QStringLiteral("Not debugging"));
        if (!reason.isEmpty())
            say(QStringLiteral("Debugging ended: %1").arg(reason));
    });

    // A rebuild during the session: the new image is loaded, the breakpoints sent again.
    m_reloadDelay.setSingleShot(true);
    m_reloadDelay.setInterval(300);
    connect(&m_imageWatcher, &QFileSystemWatcher::fileChanged, this, [this] { m_reloadDelay.start(); });
    connect(&m_reloadDelay, &QTimer::timeout, this, [this] {
        const QString image = m_session->imageFileName();
        if (!m_session->isActive() || !QFileInfo::exists(image))
            return;
        if (!m_imageWatcher.files().contains(image))
            m_imageWatcher.addPath(image); // a new file in place of the old one
        m_saidSomething = false;
        m_session->reload();
    });

    // Every editor window gets the breakpoint margin: looked at once its file is loaded, which
    // follows its making in the same call.
    m_editors->viewport()->installEventFilter(this);
    // Quit ends the emulator with the session, whatever asked for it.
    connect(qApp, &QCoreApplication::aboutToQuit, m_session, &DebugSession::stop);
    updateActions();
}

bool DebugControls::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) {
        QPointer<QObject> child = static_cast<QChildEvent *>(event)->child();
        QTimer::singleShot(0, this, [this, child] {
            auto *window = qobject_cast<QMdiSubWindow *>(child.data());
            if (auto *editor = window ? qobject_cast<TFormEdit *>(window->widget()) : nullptr)
                attach(editor);
        });
    }
    return QObject::eventFilter(watched, event);
}

DebugControls::~DebugControls()
{
    m_session->disconnect(this);
    m_session->stop();
}

QAction *DebugControls::addCommand(QMenu *menu, const char *name, const QString &text, const QKeySequence &key,
                                   void (DebugControls::*handler)())
{
    // A child of the main window, like the designed items: their keys work wherever the focus is.
    auto *action = new QAction(text, m_window);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    menu->addAction(action);
    m_window->addAction(action);
    connect(action, &QAction::triggered, this, [this, handler] { runGuarded([&] { (this->*handler)(); }); });
    m_actions.insert(QLatin1String(name), action);
    return action;
}

void DebugControls::updateActions()
{
    const DebugSession::State state = m_session->state();
    const bool paused = state == DebugSession::State::Paused;
    const bool running = state == DebugSession::State::Running;
    m_actions["Debug1"]->setEnabled(state == DebugSession::State::Idle || paused);
    for (const char *name : {"Stepover1", "Stepinto1", "Stepout1"})
        m_actions[QLatin1String(name)]->setEnabled(paused);
    m_actions["Runtocursor1"]->setEnabled(paused || running);
    m_actions["Pause1"]->setEnabled(running);
    m_actions["Stopdebugging1"]->setEnabled(m_session->isActive());
}

TFormEdit *DebugControls::activeEditor() const
{
    QMdiSubWindow *window = m_editors->currentSubWindow();
    return window ? qobject_cast<TFormEdit *>(window->widget()) : nullptr;
}

TFormEdit *DebugControls::editorOf(const QString &fileName) const
{
    const QString wanted = cleanPath(fileName);
    for (QMdiSubWindow *window : m_editors->subWindowList()) {
        auto *editor = qobject_cast<TFormEdit *>(window->widget());
        if (editor && !editor->Untitled() && cleanPath(editor->Caption()) == wanted)
            return editor;
    }
    return nullptr;
}

void DebugControls::attach(TFormEdit *editor)
{
    QsciScintilla *text = editor->RichEdit1;
    if (text->property("ostrelDebugAttached").toBool())
        return;
    text->setProperty("ostrelDebugAttached", true);
    showBreakpointMargin(text);
    if (!editor->Untitled()) {
        const auto kept = m_kept.constFind(cleanPath(editor->Caption()));
        if (kept != m_kept.cend())
            setBreakpointLines(text, kept.value());
    }
    // After the margin's own toggle, which was connected first.
    connect(text, &QsciScintilla::marginClicked, this, [this, editor] { breakpointsChanged(editor); });
    // Lines added or taken away move the markers: keep what they are now.
    connect(text, &QsciScintilla::linesChanged, this, [this, editor] {
        if (!editor->Untitled())
            m_kept.insert(cleanPath(editor->Caption()), breakpointLines(editor->RichEdit1));
    });
}

DebugSession::Breakpoints DebugControls::breakpoints() const
{
    DebugSession::Breakpoints all = m_kept;
    for (QMdiSubWindow *window : m_editors->subWindowList()) {
        auto *editor = qobject_cast<TFormEdit *>(window->widget());
        if (editor && !editor->Untitled())
            all.insert(cleanPath(editor->Caption()), breakpointLines(editor->RichEdit1));
    }
    return all;
}

void DebugControls::breakpointsChanged(TFormEdit *editor)
{
    if (!editor->Untitled())
        m_kept.insert(cleanPath(editor->Caption()), breakpointLines(editor->RichEdit1));
    m_session->updateBreakpoints();
}

void DebugControls::moveBreakpoint(const QString &fileName, int fromLine, int toLine)
{
    TFormEdit *editor = editorOf(fileName);
    if (!editor) {
        const auto kept = m_kept.find(cleanPath(fileName));
        if (kept == m_kept.end() || kept->removeAll(fromLine) == 0)
            return;
        if (!kept->contains(toLine))
            kept->append(toLine);
        std::sort(kept->begin(), kept->end());
        m_session->updateBreakpoints();
        return;
    }
    QsciScintilla *text = editor->RichEdit1;
    const QList<int> lines = breakpointLines(text);
    if (!lines.contains(fromLine))
        return; // cleared or moved by the user meanwhile
    ::toggleBreakpoint(text, fromLine - 1);
    if (!lines.contains(toLine))
        ::toggleBreakpoint(text, toLine - 1);
    breakpointsChanged(editor);
}

void DebugControls::toggleBreakpoint()
{
    TFormEdit *editor = activeEditor();
    if (!editor)
        return;
    attach(editor);
    int line = 0;
    int index = 0;
    editor->RichEdit1->getCursorPosition(&line, &index);
    ::toggleBreakpoint(editor->RichEdit1, line);
    breakpointsChanged(editor);
}

bool DebugControls::hasUnsavedSource(TFormEdit *editor) const
{
    const std::optional<Project> project = findProject(folderOf(editor->Caption()));
    return project ? !changedEditorsIn(m_editors, project->folder).isEmpty() : editor->hasRealChanges();
}

bool DebugControls::build(TFormEdit *editor)
{
    const QString caption = editor->Caption();
    // A file of a project is built as the project is: its image may come from several files.
    // Building saves the project's changed documents first.
    if (findProject(folderOf(caption)))
        return m_tools->build(editor, ToolSession::MakeGoal::Build);
    if (editor->hasRealChanges() && !editor->save()) {
        say(QStringLiteral("%1 was not saved: debugging did not start.").arg(caption));
        return false;
    }
    const auto compiler = HasExtension(caption, QStringLiteral("c")) ? ToolSession::Compiler::C
                                                                      : ToolSession::Compiler::Assembler;
    return m_tools->compile(editor, compiler).succeeded();
}

void DebugControls::debug()
{
    if (m_session->state() == DebugSession::State::Paused) {
        m_session->resume();
        showGame();
        return;
    }
    if (m_session->isActive())
        return;
    TFormEdit *editor = activeEditor();
    if (!editor)
        return;
    if (editor->Untitled()) {
        showMessageBox(QStringLiteral("Save the file and compile it before debugging it."), messageCaption,
                       MessageIcon::Warning);
        return;
    }
    if (debugEmulatorIndex(m_commands) < 0 && QStandardPaths::findExecutable(QStringLiteral("geargrafx")).isEmpty()) {
        showMessageBox(QStringLiteral("No emulator command runs Geargrafx, and there is none on the PATH. %1.")
                           .arg(emulatorDownloadHint()),
                       messageCaption, MessageIcon::Warning);
        return;
    }
    attach(editor);
    const QString source = editor->Caption();
    // The image the run commands would start: the file's own, else its project's newest.
    QString image = imageToRun(source);
    QString symbolFile = DebugSession::symbolFileOf(image);
    bool built = false;
    // Text not yet saved would put the game's lines elsewhere than the editor shows them.
    if (hasUnsavedSource(editor) || isStale(image, symbolFile, source)) {
        if (!build(editor))
            return; // the Output pane says why
        built = true;
        image = imageToRun(source);
        symbolFile = DebugSession::symbolFileOf(image);
    }
    SymbolFile symbols = SymbolFile::read(symbolFile);
    if (!symbols.isValid() && !built) {
        if (!confirm(QStringLiteral("%1.\n\nCompile %2 now?").arg(symbols.error(), QFileInfo(source).fileName()),
                     QStringLiteral("Compile"))
            || !build(editor))
            return;
        image = imageToRun(source);
        symbolFile = DebugSession::symbolFileOf(image);
        symbols = SymbolFile::read(symbolFile);
    }
    if (!symbols.isValid()) {
        showMessageBox(QStringLiteral("%1.\n\nThe compile command writes it with debug information: hucc -gC, "
                                      "or pceas -gA.")
                           .arg(symbols.error()),
                       messageCaption, MessageIcon::Warning);
        return;
    }
    m_saidSomething = false;
    if (m_session->start(debugEmulatorCommand(m_commands), image))
        m_imageWatcher.addPath(image);
}

void DebugControls::stepOver()
{
    m_session->stepOver();
}

void DebugControls::stepInto()
{
    m_session->stepInto();
}

void DebugControls::stepOut()
{
    m_session->stepOut();
}

void DebugControls::pause()
{
    m_session->pause();
}

void DebugControls::stopDebugging()
{
    m_session->stop();
}

void DebugControls::runToCursor()
{
    TFormEdit *editor = activeEditor();
    if (!editor || editor->Untitled())
        return;
    int line = 0;
    int index = 0;
    editor->RichEdit1->getCursorPosition(&line, &index);
    m_session->runToLine(cleanPath(editor->Caption()), line + 1);
}

void DebugControls::showPaused(const SourcePlace &place, const CpuRegisters &registers)
{
    // The emulator's window, started last, is in front and has the keyboard: the next F10 or F5
    // is meant for this one, where the stopped line shows.
    m_window->raise();
    m_window->activateWindow();
    if (!m_registers) {
        m_registers = new RegistersDock(m_window);
        m_window->addDockWidget(Qt::RightDockWidgetArea, m_registers);
    }
    m_registers->showRegisters(registers);
    m_registers->show();
    clearPcLines();
    if (!place.isValid()) {
        say(QStringLiteral("Paused at $%1 of bank $%2, which no source line of the symbol file holds")
                .arg(registers.pc, 4, 16, QLatin1Char('0'))
                .arg(registers.pcBank(), 2, 16, QLatin1Char('0')));
        return;
    }
    TFormEdit *editor = editorOf(place.fileName);
    if (!editor) {
        try {
            editor = m_openFile(place.fileName);
        } catch (const Exception &e) {
            say(QStringLiteral("Paused on line %1 of %2, which cannot be opened: %3")
                    .arg(place.line)
                    .arg(place.fileName, e.message()));
            return;
        }
    }
    if (!editor)
        return;
    attach(editor);
    editor->bringForward();
    if (place.line < 1) {
        say(QStringLiteral("Paused at $%1 of bank $%2, in %3, for which the symbol file gives no line")
                .arg(registers.pc, 4, 16, QLatin1Char('0'))
                .arg(registers.pcBank(), 2, 16, QLatin1Char('0'))
                .arg(QDir::toNativeSeparators(place.fileName)));
        return;
    }
    markPcLine(editor->RichEdit1, place.line - 1);
}

void DebugControls::clearPcLines()
{
    for (QMdiSubWindow *window : m_editors->subWindowList())
        if (auto *editor = qobject_cast<TFormEdit *>(window->widget()))
            clearPcLine(editor->RichEdit1);
}

void DebugControls::showGame()
{
    // Ostrel came to the front at the stop, for the step keys; the game goes on under it.
    activateWindowsOfGroup(m_session->emulatorProcessId()); // the leader of the emulator's group
}

void DebugControls::say(const QString &text)
{
    OutputPane *pane = m_tools->showOutputPane();
    if (!m_saidSomething)
        pane->showMessage(text);
    else
        pane->appendOutput(text.toUtf8() + '\n');
    m_saidSomething = true;
}
