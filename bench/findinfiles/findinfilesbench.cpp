// Find in files, in process: Ostrel's search of folders for a word, from start() to the last
// result taken on the window's thread, against grep -rn on the same files in the same run.
//   ostrel-bench-findinfiles RUNS WORD FOLDER...   prints the medians in milliseconds and the
//                                                  lines each found, as key=value lines
// Starting grep is part of its time; grep_start_ms, grep in an empty folder, tells how much.
#include "core/filesearch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
struct Timed
{
    double milliseconds = 0;
    qsizetype lines = 0; // lines with a match, as grep -n counts them
};

// Each folder in turn, as the Find in files panel searches one: the results come to this thread
// in batches, as they would to the window.
Timed searchWithOstrel(const QStringList &folders, const QString &word)
{
    QElapsedTimer timer;
    timer.start();
    qsizetype lines = 0;
    for (const QString &folder : folders) {
        FileSearch search;
        QEventLoop loop;
        QObject::connect(&search, &FileSearch::found, [&lines](const QList<FileMatches> &files) {
            for (const FileMatches &file : files) {
                int lastLine = 0;
                for (const LineMatch &match : file.matches) {
                    lines += match.line != lastLine;
                    lastLine = match.line;
                }
            }
        });
        QObject::connect(&search, &FileSearch::finished, &loop, &QEventLoop::quit);
        FileSearchOptions options;
        options.folder = folder;
        options.pattern = {word, false, true, false};
        if (search.start(options))
            return {};
        loop.exec();
    }
    return {double(timer.nsecsElapsed()) / 1e6, lines};
}

// grep -rn started as cheaply as a program can start it (posix_spawn), its output read through a
// pipe: into /dev/null, GNU grep stops at its first match.
Timed searchWithGrep(const QStringList &folders, const QString &word)
{
    QList<QByteArray> arguments{"grep", "-rn"};
    for (const QString &pattern : defaultFilePatterns.split(u' '))
        arguments << "--include=" + pattern.toUtf8();
    arguments << "--" << word.toUtf8();
    for (const QString &folder : folders)
        arguments << QFile::encodeName(folder);
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    QElapsedTimer timer;
    timer.start();
    int output[2];
    if (::pipe(output) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, "grep", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    qsizetype lines = 0;
    char buffer[1 << 16];
    for (ssize_t count; spawned == 0 && (count = ::read(output[0], buffer, sizeof buffer)) != 0;) {
        if (count > 0)
            lines += std::count(buffer, buffer + count, '\n');
        else if (errno != EINTR)
            break;
    }
    ::close(output[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return {};
    return {double(timer.nsecsElapsed()) / 1e6, lines};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: ostrel-bench-findinfiles RUNS WORD FOLDER...\n");
        return 2;
    }
    const int runs = std::max(arguments.at(1).toInt(), 1);
    const QString word = arguments.at(2);
    const QStringList folders = arguments.mid(3);
    const QTemporaryDir empty;

    // Once each untimed, so that both find the files in memory.
    Timed ours = searchWithOstrel(folders, word);
    Timed grep = searchWithGrep(folders, word);
    Timed grepStart;
    std::vector<double> ourTimes, grepTimes, grepStartTimes;
    for (int run = 0; run < runs; ++run) {
        ours = searchWithOstrel(folders, word);
        grep = searchWithGrep(folders, word);
        grepStart = searchWithGrep({empty.path()}, word);
        ourTimes.push_back(ours.milliseconds);
        grepTimes.push_back(grep.milliseconds);
        grepStartTimes.push_back(grepStart.milliseconds);
    }
    if (ours.milliseconds == 0 || grep.milliseconds == 0 || grepStart.milliseconds == 0) {
        std::fprintf(stderr, "the search or grep failed\n");
        return 1;
    }
    std::printf("ostrel_ms=%.3f\ngrep_ms=%.3f\ngrep_start_ms=%.3f\nostrel_lines=%lld\ngrep_lines=%lld\n",
                median(ourTimes), median(grepTimes), median(grepStartTimes), static_cast<long long>(ours.lines),
                static_cast<long long>(grep.lines));
    return 0;
}
