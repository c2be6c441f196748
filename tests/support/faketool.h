#pragma once

#include "support/fixtures.h"

#include <QFile>
#include <QStringList>

// The fake compiler or emulator, fixtures/fake_tool.sh, told through the environment what to do
// for as long as this lives. It records its working folder and its arguments, prints what it is
// given, waits if asked, and exits with the code it is given.
class FakeTool
{
public:
    explicit FakeTool(const QString &logFile) : m_logFile(logFile)
    {
        unsetEnvironment();
        qputenv("FAKE_TOOL_LOG", QFile::encodeName(logFile));
    }
    ~FakeTool() { unsetEnvironment(); }
    FakeTool(const FakeTool &) = delete;
    FakeTool &operator=(const FakeTool &) = delete;

    static QString path() { return fixture(QStringLiteral("fake_tool.sh")); }
    // The tool as a user types it into a command field, followed by the given flags.
    static QString command(const QString &flags = QString()) { return path() + u' ' + flags; }

    void setOutput(const QByteArray &output) { qputenv("FAKE_TOOL_OUTPUT", output); }
    void setExitCode(int code) { qputenv("FAKE_TOOL_EXIT", QByteArray::number(code)); }
    void setSleepSeconds(int seconds) { qputenv("FAKE_TOOL_SLEEP", QByteArray::number(seconds)); }

    // The tool's working folder, then each of its arguments; nothing when it has not run.
    QStringList log() const
    {
        QFile log(m_logFile);
        if (!log.open(QIODevice::ReadOnly))
            return {};
        QStringList entries = QString::fromUtf8(log.readAll()).split(QChar(0));
        entries.removeLast(); // after the last NUL
        return entries;
    }

private:
    static void unsetEnvironment()
    {
        for (const char *name : {"FAKE_TOOL_LOG", "FAKE_TOOL_OUTPUT", "FAKE_TOOL_EXIT", "FAKE_TOOL_SLEEP"})
            qunsetenv(name);
    }

    QString m_logFile;
};
