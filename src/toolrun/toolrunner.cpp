#include "toolrun/toolrunner.h"

#include "core/processgroup.h"
#include "toolrun/outputpipe.h"
#include "toolrun/runningdialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>

QString failureReason(const ToolResult &result)
{
    switch (result.outcome) {
    case ToolResult::Outcome::Exited:
        return QStringLiteral("exit code %1").arg(result.exitCode);
    case ToolResult::Outcome::CouldNotStart:
        return QStringLiteral("could not start");
    case ToolResult::Outcome::Stopped:
        break;
    }
    return QStringLiteral("stopped");
}

ToolRunner::ToolRunner(QWidget *window) : QObject(window), m_window(window) {}

ToolRunner::~ToolRunner() = default;

ToolResult ToolRunner::run(const QString &program, const QStringList &arguments, const QString &workingFolder,
                           const QString &description, const QProcessEnvironment &environment)
{
    if (m_group) {
        ToolResult refused;
        refused.error = QStringLiteral("Another tool is still running");
        return refused;
    }
    OutputPipe output;
    QString pipeError;
    if (!output.open(&pipeError)) {
        ToolResult refused;
        refused.error = pipeError;
        return refused;
    }
    connect(&output, &OutputPipe::outputArrived, this, &ToolRunner::outputArrived);

    ProcessGroup group;
    group.setStopGrace(m_stopGrace);
    QProcess &process = group.process();
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    // A tool that asks for input must not wait for ever for a keyboard it cannot have.
    process.setStandardInputFile(QProcess::nullDevice());
    // One pipe of our own for both channels keeps the order in which the tool wrote them, and is
    // read in larger pieces than QProcess reads its own.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    group.setOutputChannel(output.writeEnd());

    QElapsedTimer clock;
    clock.start();
    group.start();
    const bool running = process.waitForStarted(-1);
    output.closeWriteEnd();
    if (!running) {
        ToolResult result;
        result.error = process.errorString();
        result.elapsedMs = clock.elapsed();
        return result;
    }

    m_group = &group;
    m_stopRequested = false;
    emit started();
    qApp->installEventFilter(this);
    waitForEnd(description);
    qApp->removeEventFilter(this);
    output.readRestAndClose();

    ToolResult result = resultOf(process);
    result.elapsedMs = clock.elapsed();
    m_group = nullptr;
    return result;
}

void ToolRunner::waitForEnd(const QString &description)
{
    bool ended = false;
    QEventLoop loop;
    connect(&m_group->process(), &QProcess::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QTimer dialogTimer;
    dialogTimer.setSingleShot(true);
    connect(&dialogTimer, &QTimer::timeout, &loop, &QEventLoop::quit);
    dialogTimer.start(m_dialogDelay);
    loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (!ended && !dialogTimer.isActive()) {
        RunningDialog dialog(description, m_window);
        connect(&m_group->process(), &QProcess::finished, &dialog, &QDialog::accept);
        connect(&dialog, &RunningDialog::stopRequested, this, &ToolRunner::stop);
        dialog.exec();
    }
    if (m_group->process().state() != QProcess::NotRunning)
        finishAfterEventLoopsEnded();
}

void ToolRunner::finishAfterEventLoopsEnded()
{
    // The application is quitting under us, and no event loop will run again: end the tool
    // rather than leave it behind, and wait for it without one.
    m_stopRequested = true;
    m_group->end();
}

void ToolRunner::stop()
{
    if (!m_group || m_stopRequested)
        return;
    m_stopRequested = true;
    m_group->stop();
}

ToolResult ToolRunner::resultOf(const QProcess &process) const
{
    ToolResult result;
    if (process.exitStatus() == QProcess::CrashExit) {
        result.outcome = ToolResult::Outcome::Stopped;
        // For a tool that died of a signal, QProcess reports the signal as its exit code.
        result.signal = m_stopRequested ? 0 : process.exitCode();
    } else if (m_stopRequested) {
        result.outcome = ToolResult::Outcome::Stopped;
    } else {
        result.outcome = ToolResult::Outcome::Exited;
        result.exitCode = process.exitCode();
    }
    return result;
}

bool ToolRunner::eventFilter(QObject *watched, QEvent *event)
{
    // Closing the main window while a tool runs would end the event loops under the wait.
    if (event->type() == QEvent::Close && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->isWindow() && !qobject_cast<RunningDialog *>(watched)) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
