#pragma once

#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class ProcessGroup;
class QProcess;
class QWidget;

// How a tool run ended. Only an exit with code 0 counts as success.
struct ToolResult
{
    enum class Outcome { Exited, CouldNotStart, Stopped };

    Outcome outcome = Outcome::CouldNotStart;
    int exitCode = 0;     // Exited: the tool's exit code
    int signal = 0;       // Stopped: the signal that ended the tool, 0 when Stop ended it
    QString error;        // CouldNotStart: why not
    qint64 elapsedMs = 0; // from start to end

    bool succeeded() const { return outcome == Outcome::Exited && exitCode == 0; }
};

// The reason a status line gives for a run that did not succeed: "exit code N",
// "could not start" or "stopped".
QString failureReason(const ToolResult &result);

// Runs one program at a time and waits until it has ended. While it waits the windows keep
// repainting, but no user input is taken, so no other command can start and the active editor
// window stays as it was. A run that lasts longer than a moment gets a modal Running window
// whose Stop button ends the program together with everything it started.
class ToolRunner : public QObject
{
    Q_OBJECT

public:
    // The Running window is centred over `window`, which also owns the runner.
    explicit ToolRunner(QWidget *window);
    ~ToolRunner() override;

    // Starts `program` in `workingFolder` (the current folder when empty) in a process group of
    // its own, with stdout and stderr merged in arrival order and stdin empty, and returns when
    // the program has ended. `description` is what the Running window says is running. While one
    // run waits, another is refused as one that could not start. An empty environment: the
    // program's own.
    ToolResult run(const QString &program, const QStringList &arguments, const QString &workingFolder,
                   const QString &description, const QProcessEnvironment &environment = {});

    // Asks the running program and its whole process group to end (SIGTERM), and kills what is
    // left of the group (SIGKILL) after a grace period or once the run has returned.
    void stop();
    bool isRunning() const { return m_group != nullptr; }

    // Seams for tests.
    void setDialogDelay(int milliseconds) { m_dialogDelay = milliseconds; }
    void setStopGrace(int milliseconds) { m_stopGrace = milliseconds; }

signals:
    // The program is running; emitted before the wait takes any event.
    void started();
    // The program's output exactly as it arrives, in chunks of any size.
    void outputArrived(const QByteArray &bytes);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void waitForEnd(const QString &description);
    void finishAfterEventLoopsEnded();
    ToolResult resultOf(const QProcess &process) const;

    QWidget *m_window;
    ProcessGroup *m_group = nullptr;
    bool m_stopRequested = false;
    int m_dialogDelay = 1000;
    int m_stopGrace = 2000;
};
