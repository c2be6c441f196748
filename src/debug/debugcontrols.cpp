/*
 * Connects the debugger to the main window. It adds the Run menu commands, owns the debug session,
 * the breakpoint book and the Watch, Memory and Breakpoints docks, and creates the Registers and
 * Call stack docks at the first pause. A start goes from debug, through an optional build, to
 * startOn, which has the symbol file parsed and calls back to startWith; startWith starts the
 * session and watches the build's files. During a session, pauses arrive at showPaused, rebuilds
 * seen by the file watcher or reported by the tool session go through reloadIfRebuilt, and
 * messages go to the Output pane through say. Watch expressions and data breakpoints are loaded
 * and saved per project folder, held in m_watchProject.
 */
#include "debug/debugcontrols.h"

#include "core/debugemulator.h"
#include "core/exception.h"
#include "core/hexnumbers.h"
#include "core/pathnames.h"
#include "core/projectfiles.h"
#include "core/sourcelanguage.h"
#include "core/watchvalues.h"
#include "debug/breakpointbook.h"
#include "debug/breakpointmarks.h"
#include "debug/breakpointsdock.h"
#include "debug/callstackdock.h"
#include "debug/memorydock.h"
#include "debug/programdata.h"
#include "debug/registersdock.h"
#include "debug/watchdock.h"
#include "editing/editorwindows.h"
#include "editing/formedit.h"
#include "editing/textplaces.h"
#include "platform/application.h"
#include "platform/foreignwindows.h"
#include "platform/messagebox.h"
#include "toolrun/outputpane.h"
#include "toolrun/toolsession.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QStandardPaths>
#include <Qsci/qsciscintilla.h>

#include <memory>

namespace {
const QString messageCaption = QStringLiteral("Debug");

// How long the files of a rebuild outside Ostrel must keep still before they are read: a
// Makefile writes the image and its symbol file one after the other.
constexpr int rebuildQuietMs = 300;
// A watch typed from a selection is one line of C, not a paragraph.
constexpr int maxSelectedExpression = 200;
} // namespace

// m_data is built from m_session, and the docks from *m_data and *m_breakpoints. The language
// initialises members in declaration order, so those members must be declared first.
DebugControls::DebugControls(QMainWindow *window, QMenu *runMenu, EditorWindows &editors,
                             const ToolCommands &commands, ToolSession *tools)
    : QObject(window), m_window(window), m_editors(editors), m_commands(commands), m_tools(tools),
      m_session(new DebugSession(this)), m_breakpoints(new BreakpointBook(editors, this)),
      m_data(new ProgramData(m_session, this)), m_watch(new WatchDock(*m_data, window)),
      m_memory(new MemoryDock(*m_data, window)), m_breakpointList(new BreakpointsDock(*m_breakpoints, window))
{
    runMenu->addSeparator();
    // The object names are the keys that updateActions and the context menu look up in m_actions,
    // so a name changed here must change there too.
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
    addCommand(runMenu, "Addwatch1", QStringLiteral("Add &watch"), Qt::SHIFT | Qt::Key_F9, &DebugControls::addWatch);
    addCommand(runMenu, "Breakonwrite1", QStringLiteral("Break on w&rite"), QKeySequence(), &DebugControls::breakOnWrite);
    addCommand(runMenu, "Breakonread1", QStringLiteral("Break on r&ead"), QKeySequence(), &DebugControls::breakOnRead);

    // The Watch dock stays hidden until there is something to watch, the Memory dock until it
    // is asked for.
    window->addDockWidget(Qt::RightDockWidgetArea, m_watch);
    m_watch->hide();
    window->addDockWidget(Qt::BottomDockWidgetArea, m_memory);
    m_memory->hide();
    window->addDockWidget(Qt::RightDockWidgetArea, m_breakpointList);
    m_breakpointList->hide();
    // showFile can throw Exception (showPaused catches one), so the call runs inside runGuarded.
    connect(m_breakpointList, &BreakpointsDock::lineWanted, this, [this](const QString &fileName, int line) {
        runGuarded([&] { m_editors.showFile(fileName, line); });
    });
    connect(m_breakpointList, &BreakpointsDock::dataBreakpointEnabled, this, [this](int index, bool enabled) {
        // The dock's index refers to its own copy of the list, so it is checked against
        // m_dataWatches before use.
        if (index >= 0 && index < m_dataWatches.size()) {
            m_dataWatches[index].enabled = enabled;
            dataBreakpointsChanged();
        }
    });
    connect(m_breakpointList, &BreakpointsDock::dataBreakpointRemoved, this, [this](int index) {
        if (index >= 0 && index < m_dataWatches.size()) {
            m_dataWatches.removeAt(index);
            dataBreakpointsChanged();
        }
    });
    connect(m_watch, &WatchDock::expressionsChanged, this, &DebugControls::rememberWatches);
    connect(m_watch, &WatchDock::breakOnAccessWanted, this, &DebugControls::toggleDataBreakpoint);
    connect(m_watch, &WatchDock::message, this, &DebugControls::statusMessage);
    // The session asks for the data breakpoints when it sends them, so they are resolved against
    // the symbols loaded at that moment.
    m_session->setDataBreakpointSource([this] { return resolvedDataBreakpoints(); });
    connect(m_session, &DebugSession::dataBreakpointHit, this, &DebugControls::showDataBreakpointHit);
    for (TFormEdit *editor : editors.all())
        attach(editor);
    connect(&editors, &EditorWindows::added, this, &DebugControls::attach);

    // Line breakpoints are also pulled rather than pushed. Every changed from the book makes the
    // session call all() again.
    m_session->setBreakpointSource([this] { return m_breakpoints->all(); });
    connect(m_breakpoints, &BreakpointBook::changed, m_session, &DebugSession::updateBreakpoints);
    // Once the session has sent the breakpoints it is sending: moving one asks for them again.
    connect(m_session, &DebugSession::breakpointMoved, m_breakpoints, &BreakpointBook::move, Qt::QueuedConnection);
    connect(m_session, &DebugSession::stateChanged, this, [this](DebugSession::State state) {
        updateActions();
        if (state == DebugSession::State::Running) {
            // On a resume, the stopped-line marks go from every window and the docks say Running.
            clearPcLines();
            if (m_registers)
                m_registers->showNote(QStringLiteral("Running"));
            if (m_callStack)
                m_callStack->showNote(QStringLiteral("Running"));
        }
    });
    connect(m_session, &DebugSession::paused, this, &DebugControls::showPaused);
    connect(m_session, &DebugSession::message, this, &DebugControls::say);
    connect(m_session, &DebugSession::ended, this, [this](const QString &reason) {
        clearPcLines();
        // Each file is watched for one session only, and the list is checked first because
        // removePaths with an empty list only warns.
        if (!m_buildWatcher.files().isEmpty())
            m_buildWatcher.removePaths(m_buildWatcher.files());
        m_rebuildQuiet.stop();
        if (m_registers)
            m_registers->showNote(QStringLiteral("Not debugging"));
        if (m_callStack)
            m_callStack->showNote(QStringLiteral("Not debugging"));
        // Cleared so that a data breakpoint that cannot be resolved is reported again in the next
        // session.
        m_reportedDataWatches.clear();
        if (!reason.isEmpty())
            say(QStringLiteral("Debugging ended: %1").arg(reason));
    });

    // A rebuild during the session is loaded into it, and the breakpoints sent again: after a
    // build of Ostrel's own once it has ended, after one elsewhere once its files keep still.
    m_rebuildQuiet.setSingleShot(true);
    m_rebuildQuiet.setInterval(rebuildQuietMs);
    // Each change restarts the single-shot timer, so the reload waits rebuildQuietMs after the
    // last change. Writes at 0 and 200 ms lead to a check at 500 ms.
    connect(&m_buildWatcher, &QFileSystemWatcher::fileChanged, &m_rebuildQuiet, qOverload<>(&QTimer::start));
    connect(&m_rebuildQuiet, &QTimer::timeout, this, &DebugControls::reloadIfRebuilt);
    // A build run by the tool session reports its end here directly, without waiting for the
    // timer.
    connect(tools, &ToolSession::compiled, this, &DebugControls::reloadIfRebuilt);

    // Quit ends the emulator with the session, whatever asked for it.
    connect(qApp, &QCoreApplication::aboutToQuit, m_session, &DebugSession::stop);
    updateActions();
}

DebugControls::~DebugControls()
{
    // Disconnected first, so the signals that stop emits do not run this object's slots while it
    // is being destroyed.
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
    // One pointer to a member function serves every command, and each command runs inside
    // runGuarded.
    connect(action, &QAction::triggered, this, [this, handler] { runGuarded([&] { (this->*handler)(); }); });
    m_actions.insert(QLatin1String(name), action);
    return action;
}

void DebugControls::updateActions()
{
    const DebugSession::State state = m_session->state();
    const bool paused = state == DebugSession::State::Paused;
    const bool running = state == DebugSession::State::Running;
    // Debug also resumes a paused session. It stays off while m_starting is set, so a second F5
    // during symbol parsing cannot start a second session.
    m_actions["Debug1"]->setEnabled(!m_starting && (state == DebugSession::State::Idle || paused));
    for (const char *name : {"Stepover1", "Stepinto1", "Stepout1"})
        m_actions[QLatin1String(name)]->setEnabled(paused);
    m_actions["Runtocursor1"]->setEnabled(paused || running);
    m_actions["Pause1"]->setEnabled(running);
    m_actions["Stopdebugging1"]->setEnabled(m_session->isActive());
}

QString DebugControls::expressionAtCaret() const
{
    TFormEdit *editor = m_editors.active();
    if (!editor)
        return QString();
    QsciScintilla *text = editor->RichEdit1;
    const QString selected = text->selectedText().trimmed();
    // A selection wins when, once trimmed, it is non-empty, on one line and at most
    // maxSelectedExpression characters long. Otherwise the word at the caret, in the file's
    // language, is used. Selecting "p->x" gives that text, while a two-line selection falls back
    // to the word.
    if (!selected.isEmpty() && !selected.contains(u'\n') && selected.size() <= maxSelectedExpression)
        return selected;
    return QString::fromUtf8(
        wordAtPosition(text, caretPosition(text), languageOfFile(editor->Caption())).name);
}

void DebugControls::useWatchesOf(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    // The key is the project's folder when a project is found, otherwise the file's own folder, so
    // all files of a project share one watch list. The same key returns early, so moving between
    // files of one project keeps the dock as it is.
    const std::optional<Project> project = findProject(folderOf(fileName));
    const QString key = project ? project->folder : folderOf(fileName);
    if (key == m_watchProject)
        return;
    m_watchProject = key;
    // A new key loads that project's expressions and data breakpoints, and the session is asked to
    // send breakpoints again.
    const ProjectWatches watches = WatchMemory(WatchMemory::defaultFileName()).load(key);
    m_watch->setExpressions(watches.expressions);
    m_dataWatches = watches.dataBreakpoints;
    m_breakpointList->setDataBreakpoints(m_dataWatches);
    m_session->updateBreakpoints();
}

void DebugControls::dataBreakpointsChanged()
{
    // Saved, shown in the list, then sent to the session, in that order.
    rememberWatches();
    m_breakpointList->setDataBreakpoints(m_dataWatches);
    m_session->updateBreakpoints();
}

void DebugControls::rememberWatches()
{
    // Nothing is saved until useWatchesOf has chosen a project.
    if (m_watchProject.isEmpty())
        return;
    try {
        WatchMemory(WatchMemory::defaultFileName()).save(m_watchProject, {m_watch->expressions(), m_dataWatches});
    } catch (const Exception &e) {
        say(QStringLiteral("The watches were not kept for the next session: %1").arg(e.message()));
    }
}

void DebugControls::addWatch()
{
    TFormEdit *editor = m_editors.active();
    // The project is chosen first, so the new watch joins that project's list and is saved with
    // it.
    if (editor && !editor->Untitled())
        useWatchesOf(editor->Caption());
    const QString expression = expressionAtCaret();
    if (expression.isEmpty()) {
        if (editor)
            showNoteAtCaret(editor->RichEdit1, QStringLiteral("No name at the caret to watch"));
        return;
    }
    m_watch->addWatch(expression);
}

void DebugControls::breakOnWrite()
{
    breakOnAccessAtCaret(true);
}

void DebugControls::breakOnRead()
{
    breakOnAccessAtCaret(false);
}

void DebugControls::breakOnAccessAtCaret(bool write)
{
    const QString expression = expressionAtCaret();
    if (expression.isEmpty()) {
        if (TFormEdit *editor = m_editors.active())
            showNoteAtCaret(editor->RichEdit1, QStringLiteral("No name at the caret to break on"));
        return;
    }
    toggleDataBreakpoint(expression, write);
}

void DebugControls::toggleDataBreakpoint(const QString &expression, bool write)
{
    const QString trimmed = expression.trimmed();
    if (trimmed.isEmpty())
        return;
    TFormEdit *editor = m_editors.active();
    if (m_watchProject.isEmpty() && editor && !editor->Untitled())
        useWatchesOf(editor->Caption());
    const DataWatch wanted{trimmed, !write, write, true};
    const QString access = write ? QStringLiteral("write") : QStringLiteral("read");
    // A toggle: if an existing watch isSameAs the wanted one, removeIf drops it and returns the
    // count; otherwise the wanted watch is added, enabled.
    if (m_dataWatches.removeIf([&](const DataWatch &watch) { return watch.isSameAs(wanted); }) > 0) {
        emit statusMessage(QStringLiteral("No more break on %1 of %2").arg(access, trimmed));
    } else {
        m_dataWatches.append(wanted);
        // A freshly added expression is taken out of the reported set, so a failure to resolve it
        // is said once more.
        m_reportedDataWatches.remove(trimmed);
        emit statusMessage(QStringLiteral("Break on %1 of %2").arg(access, trimmed));
    }
    dataBreakpointsChanged();
}

QList<DebugSession::DataBreakpoint> DebugControls::resolvedDataBreakpoints()
{
    QList<DebugSession::DataBreakpoint> resolved;
    // Disabled watches are skipped. An enabled watch that does not resolve is left out and
    // reported once per expression until the session ends or the watch is added again.
    for (const DataWatch &watch : std::as_const(m_dataWatches)) {
        if (!watch.enabled)
            continue;
        const WatchPlace place = m_data->place(watch.expression);
        if (place.isValid()) {
            resolved.append({watch.expression, place.offset, place.size, watch.read, watch.write});
        } else if (!m_reportedDataWatches.contains(watch.expression)) {
            m_reportedDataWatches.insert(watch.expression);
            say(QStringLiteral("The data breakpoint on %1 cannot be set: %2").arg(watch.expression, place.error));
        }
    }
    return resolved;
}

void DebugControls::showDataBreakpointHit(const QStringList &names, bool written)
{
    emit statusMessage(QStringLiteral("Stopped: %1 %2").arg(names.join(QStringLiteral(", ")),
                                                            written ? QStringLiteral("was written")
                                                                    : QStringLiteral("was read")));
}

void DebugControls::attach(TFormEdit *editor)
{
    QsciScintilla *text = editor->RichEdit1;
    // The mouse's menu comes to the viewport, the keyboard's to the text control itself.
    text->installEventFilter(this);
    text->viewport()->installEventFilter(this);
    // The tip appears while the mouse rests over the text and is cancelled when it moves on.
    connect(text, &QsciScintillaBase::SCN_DWELLSTART, this,
            [this, editor](int position, int, int) { showValueAt(editor, position); });
    connect(text, &QsciScintillaBase::SCN_DWELLEND, text,
            [text] { text->SendScintilla(QsciScintillaBase::SCI_CALLTIPCANCEL); });
}

void DebugControls::showValueAt(TFormEdit *editor, int position)
{
    // Values are shown only while paused, for a titled file, and for a position over text.
    if (m_session->state() != DebugSession::State::Paused || position < 0 || editor->Untitled())
        return;
    QsciScintilla *text = editor->RichEdit1;
    const TextWord word = wordAtPosition(text, position, languageOfFile(editor->Caption()));
    if (word.name.isEmpty())
        return;
    const QString name = QString::fromUtf8(word.name);
    const WatchPlace place = m_data->place(name);
    const QByteArray bytes = m_data->bytes(place);
    if (!place.isValid() || bytes.isEmpty())
        return; // a name that is no data of the program: nothing to say over the code
    const QByteArray tip = QStringLiteral("%1 = %2  (%3)")
                               .arg(name, watchValueText(bytes, *place.type), watchTypeText(*place.type))
                               .toUtf8();
    // The call tip is anchored at the word's start, not at the mouse.
    text->SendScintilla(QsciScintillaBase::SCI_CALLTIPSHOW, word.start, tip.constData());
}

bool DebugControls::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ContextMenu)
        return QObject::eventFilter(watched, event);
    auto *text = qobject_cast<QsciScintilla *>(watched);
    // The mouse's event comes to the viewport, whose parent is the QsciScintilla.
    if (!text)
        text = qobject_cast<QsciScintilla *>(watched->parent());
    TFormEdit *editor = m_editors.active();
    // Only the active window's control gets the extra items. Returning false lets other controls
    // show their usual menu.
    if (!text || !editor || editor->RichEdit1 != text)
        return false;
    // The editor's own menu, then the watch commands on what the caret is on.
    auto *contextEvent = static_cast<QContextMenuEvent *>(event);
    QPoint where = contextEvent->globalPos();
    if (contextEvent->reason() == QContextMenuEvent::Mouse) {
        // The word clicked on is the one the commands take, as the caret goes there.
        const QPoint point = text->viewport()->mapFromGlobal(where);
        // POSITIONFROMPOINTCLOSE returns -1 away from the text. With a selection the caret stays
        // put, so the commands take the selection instead.
        const long position = text->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINTCLOSE, point.x(), point.y());
        if (position >= 0 && !text->hasSelectedText())
            text->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, position);
    } else {
        where = screenPointBelow(text, caretPosition(text));
    }
    // The menu is deleted when exec returns.
    std::unique_ptr<QMenu> menu(text->createStandardContextMenu());
    menu->addSeparator();
    for (const char *name : {"Addwatch1", "Breakonwrite1", "Breakonread1"})
        menu->addAction(m_actions[QLatin1String(name)]);
    menu->exec(where);
    // Consumed, so the control does not show its own menu as well.
    return true;
}

void DebugControls::addWindowItems(QMenu *windowMenu)
{
    for (QDockWidget *dock : {static_cast<QDockWidget *>(m_watch), static_cast<QDockWidget *>(m_memory),
                              static_cast<QDockWidget *>(m_breakpointList)})
        windowMenu->addAction(dock->toggleViewAction());
}

void DebugControls::toggleBreakpoint()
{
    if (TFormEdit *editor = m_editors.active())
        m_breakpoints->toggleAtCaret(editor);
}

bool DebugControls::hasUnsavedSource(TFormEdit *editor) const
{
    const std::optional<Project> project = findProject(folderOf(editor->Caption()));
    // In a project, a changed document anywhere in its folder counts, because the image may come
    // from several files. A lone file counts only its own changes.
    return project ? !m_editors.changedIn(project->folder).isEmpty() : editor->hasRealChanges();
}

bool DebugControls::build(TFormEdit *editor)
{
    const QString caption = editor->Caption();
    // A file of a project is built as the project is: its image may come from several files.
    // Building saves the project's changed documents first.
    if (findProject(folderOf(caption)))
        return m_tools->build(editor, ToolSession::MakeGoal::Build);
    const CompilerKind compiler = compilerOfFile(caption);
    if (compiler == CompilerKind::None) {
        say(QStringLiteral("%1 is neither C (.c) nor assembler (.s, .asm), and no Makefile builds it: "
                           "debugging did not start.")
                .arg(caption));
        return false;
    }
    // A single file is saved before compiling, so its lines match the image.
    if (editor->hasRealChanges() && !editor->save()) {
        say(QStringLiteral("%1 was not saved: debugging did not start.").arg(caption));
        return false;
    }
    return m_tools->compile(editor, compiler).succeeded();
}

void DebugControls::debug()
{
    // F5 while paused resumes and brings the game's window forward.
    if (m_session->state() == DebugSession::State::Paused) {
        m_session->resume();
        showGame();
        return;
    }
    if (m_session->isActive() || m_starting)
        return;
    TFormEdit *editor = m_editors.active();
    if (!editor)
        return;
    if (editor->Untitled()) {
        showMessageBox(QStringLiteral("Save the file and compile it before debugging it."), messageCaption,
                       MessageIcon::Warning);
        return;
    }
    // An emulator command among the tool commands, or the emulator's executable on the PATH, is
    // needed before anything is built.
    if (debugEmulatorIndex(m_commands) < 0 && QStandardPaths::findExecutable(QStringLiteral("geargrafx")).isEmpty()) {
        showMessageBox(QStringLiteral("No emulator command runs Geargrafx, and there is none on the PATH. %1.")
                           .arg(emulatorDownloadHint()),
                       messageCaption, MessageIcon::Warning);
        return;
    }
    const QString source = editor->Caption();
    useWatchesOf(source);
    // The image the run commands would start: the file's own, else its project's newest.
    QString image = imageToRun(source);
    bool built = false;
    // Text not yet saved would put the game's lines elsewhere than the editor shows them.
    if (hasUnsavedSource(editor) || !isBuildCurrent(image, DebugSession::symbolFileOf(image), source)) {
        if (!build(editor))
            return; // the Output pane says why
        built = true;
        image = imageToRun(source);
    }
    startOn(source, image, built);
}

void DebugControls::startOn(const QString &source, const QString &image, bool built)
{
    m_starting = true;
    updateActions();
    // m_starting keeps Debug disabled until the parsed symbols come back to the callback.
    SymbolFiles::readThen(DebugSession::symbolFileOf(image), this,
                          [this, source, image, built](const SymbolFiles::Parsed &symbols) {
                              m_starting = false;
                              updateActions();
                              runGuarded([&] { startWith(source, image, built, symbols); });
                          });
}

void DebugControls::startWith(const QString &source, const QString &image, bool built,
                              const SymbolFiles::Parsed &symbols)
{
    // On a first failure without a build, the user is offered a compile, then startOn runs again
    // with built set. A second failure then shows the message box instead of asking again.
    if (!symbols->isValid() && !built) {
        TFormEdit *editor = m_editors.find(source);
        if (!editor
            || !confirm(QStringLiteral("%1.\n\nCompile %2 now?").arg(symbols->error(), QFileInfo(source).fileName()),
                        QStringLiteral("Compile"))
            || !build(editor))
            return;
        startOn(source, imageToRun(source), true);
        return;
    }
    if (!symbols->isValid()) {
        showMessageBox(QStringLiteral("%1.\n\nThe compile command writes it with debug information: hucc -gC, "
                                      "or pceas -gA.")
                           .arg(symbols->error()),
                       messageCaption, MessageIcon::Warning);
        return;
    }
    // Reset so that the session's first message replaces the Output pane's text and later ones
    // append (see say).
    m_saidSomething = false;
    // The build's files are watched only when the session actually started.
    if (m_session->start(debugEmulatorCommand(m_commands), image, symbols))
        watchBuild(image);
}

DebugControls::BuildStamp DebugControls::stampOf(const QString &image) const
{
    // The stamp pairs the image's build time, an invalid QDateTime when there is none, with the
    // symbol file's modification time. A change in either counts as a rebuild.
    return {imageBuiltAt(QFileInfo(image)).value_or(QDateTime()),
            QFileInfo(DebugSession::symbolFileOf(image)).lastModified()};
}

void DebugControls::watchBuild(const QString &image)
{
    m_loaded = stampOf(image);
    if (!m_buildWatcher.files().isEmpty())
        m_buildWatcher.removePaths(m_buildWatcher.files());
    // A build replaces these files, which ends their watch: they are watched afresh each time.
    QStringList files = filesOfImage(image);
    files << DebugSession::symbolFileOf(image);
    // Only files that exist can be watched.
    files.removeIf([](const QString &file) { return !QFileInfo::exists(file); });
    if (!files.isEmpty())
        m_buildWatcher.addPaths(files);
}

void DebugControls::reloadIfRebuilt()
{
    // A build still running has not finished writing; its end comes back here.
    if (!m_session->isActive() || m_tools->isRunning())
        return;
    const QString image = m_session->imageFileName();
    const BuildStamp now = stampOf(image);
    // An equal stamp means nothing new, and an image without a build time is not loaded.
    if (now == m_loaded || !now.image.isValid())
        return;
    SymbolFiles::readThen(DebugSession::symbolFileOf(image), this, [this, image, now](const SymbolFiles::Parsed &symbols) {
        // Ended, or another rebuild began, while the symbol file was parsed.
        if (!m_session->isActive() || m_session->imageFileName() != image || m_tools->isRunning())
            return;
        m_saidSomething = false;
        m_session->reload(symbols);
        watchBuild(image);
        // watchBuild has just stamped the files as they are now; this puts back the stamp they had
        // before parsing. A write made during parsing therefore still differs, and the next check
        // reloads again.
        m_loaded = now;
    });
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
    TFormEdit *editor = m_editors.active();
    if (!editor || editor->Untitled())
        return;
    int line = 0;
    int index = 0;
    editor->RichEdit1->getCursorPosition(&line, &index);
    // The 0-based caret line becomes 1-based, and the path takes the clean absolute form that the
    // breakpoint book uses.
    m_session->runToLine(QDir::cleanPath(QFileInfo(editor->Caption()).absoluteFilePath()), line + 1);
}

void DebugControls::showPaused(const SourcePlace &place, const CpuRegisters &registers)
{
    // The emulator's window, started last, is in front and has the keyboard: the next F10 or F5
    // is meant for this one, where the stopped line shows.
    m_window->raise();
    m_window->activateWindow();
    // The Registers and Call stack docks are created at the first pause and reused afterwards.
    if (!m_registers) {
        m_registers = new RegistersDock(m_window);
        m_window->addDockWidget(Qt::RightDockWidgetArea, m_registers);
    }
    m_registers->showRegisters(registers);
    m_registers->show();
    if (!m_callStack) {
        m_callStack = new CallStackDock(m_window);
        m_window->addDockWidget(Qt::RightDockWidgetArea, m_callStack);
        connect(m_callStack, &CallStackDock::placeWanted, this, [this](const SourcePlace &frame) {
            runGuarded([&] { m_editors.showFile(frame.fileName, frame.line); });
        });
    }
    m_callStack->show();
    // The frames arrive later, through the callback, once the session has read them.
    m_session->readCallStack([this](const QList<CallFrame> &frames) { m_callStack->showFrames(frames); });
    if (!m_watch->expressions().isEmpty())
        m_watch->show();
    clearPcLines();
    const QString pc = dollarHex(registers.pc, 4);
    const QString bank = dollarHex(registers.pcBank(), 2);
    // Three cases without a marked line each get a message: no source place, a file that cannot be
    // opened, and a place with no line.
    if (!place.isValid()) {
        say(QStringLiteral("Paused at %1 of bank %2, which no source line of the symbol file holds").arg(pc, bank));
        return;
    }
    TFormEdit *editor = nullptr;
    try {
        editor = m_editors.showFile(place.fileName);
    } catch (const Exception &e) {
        say(QStringLiteral("Paused on line %1 of %2, which cannot be opened: %3")
                .arg(place.line)
                .arg(place.fileName, e.message()));
        return;
    }
    if (place.line < 1) {
        say(QStringLiteral("Paused at %1 of bank %2, in %3, for which the symbol file gives no line")
                .arg(pc, bank, QDir::toNativeSeparators(place.fileName)));
        return;
    }
    // The symbol file's line is 1-based, and markPcLine takes a 0-based one.
    markPcLine(editor->RichEdit1, place.line - 1);
}

void DebugControls::clearPcLines()
{
    for (TFormEdit *editor : m_editors.all())
        clearPcLine(editor->RichEdit1);
}

void DebugControls::showGame()
{
    // Ostrel came to the front at the stop; the game goes on under it.
    activateWindowsOfGroup(m_session->emulatorProcessId()); // the leader of the emulator's group
}

void DebugControls::say(const QString &text)
{
    OutputPane *pane = m_tools->showOutputPane();
    // The first message after a start or reload replaces the pane's text, and later messages are
    // appended with a newline.
    if (!m_saidSomething)
        pane->showMessage(text);
    else
        pane->appendOutput(text.toUtf8() + '\n');
    m_saidSomething = true;
}
