#pragma once

#include "core/treesearch.h"

#include <QList>
#include <QObject>
#include <QThread>
#include <atomic>
#include <memory>
#include <optional>

// Find in files, off the window's thread: the search of treesearch.h runs on a thread of its
// own and hands its results back as they come, in batches, through queued calls, so that the
// window never waits for the disk. Stopping is quick, and so is deleting it while it runs.
class FileSearch : public QObject
{
    Q_OBJECT

public:
    // How often found() comes at most, once the first file with matches came at once.
    static constexpr int batchMilliseconds = 50;

    explicit FileSearch(QObject *parent = nullptr);
    ~FileSearch() override;

    // Starts the search, unless the options have an error, which is returned. A search still
    // running is stopped first, and what it has not delivered yet is dropped.
    std::optional<SearchOptionsError> start(const FileSearchOptions &options);
    // Asks the search to stop: finished() follows soon, with what was found until then.
    void stop();
    // From start() until finished() comes.
    bool isRunning() const { return m_running; }

signals:
    // Files with matches, in the order of the walk; each file whole, in one batch.
    void found(const QList<FileMatches> &files);
    void finished(const FileSearchSummary &summary);

private:
    void run(const FileSearchOptions &options, quint64 generation);
    void join();

    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stop = false;
    quint64 m_generation = 0; // tells the running search's deliveries from a replaced one's
    bool m_running = false;
};
