/*
 * Runs searchFiles on a QThread of its own and carries its results to the object's thread through
 * queued calls. Each start raises a generation number, and any queued call whose generation no
 * longer matches does nothing, so a replaced search never reports. The worker collects files with
 * matches and delivers them at most every batchMilliseconds. The finishing call joins the thread
 * before it emits finished.
 */
#include "core/filesearch.h"

#include <QElapsedTimer>
#include <QMetaObject>

#include <utility>

FileSearch::FileSearch(QObject *parent) : QObject(parent) {}

FileSearch::~FileSearch()
{
    // Its deliveries still queued go with this object.
    join();
}

std::optional<SearchOptionsError> FileSearch::start(const FileSearchOptions &options)
{
    if (std::optional<SearchOptionsError> error = checkSearchOptions(options))
        return error;
    // Joining first makes sure the old thread is gone before m_stop is cleared, so the old search
    // cannot miss its stop.
    join();
    m_stop = false;
    m_running = true;
    const quint64 generation = ++m_generation;
    m_thread.reset(QThread::create([this, options, generation] { run(options, generation); }));
    m_thread->start();
    return std::nullopt;
}

void FileSearch::stop()
{
    m_stop = true;
}

void FileSearch::join()
{
    if (!m_thread)
        return;
    m_stop = true;
    m_thread->wait();
    m_thread.reset();
}

// On the search's thread: `this` is only handed to the queued calls, which run on the window's.
void FileSearch::run(const FileSearchOptions &options, quint64 generation)
{
    QList<FileMatches> pending;
    QElapsedTimer sinceDelivered;
    const auto deliver = [&] {
        QMetaObject::invokeMethod(
            this,
            [this, generation, files = std::exchange(pending, {})] {
                // Compared on the object's thread, where m_generation is changed, so the plain
                // counter needs no atomic.
                if (generation == m_generation)
                    emit found(files);
            },
            Qt::QueuedConnection);
        sinceDelivered.start();
    };
    const SearchProgress progress{
        [&](FileMatches &&file) { pending.append(std::move(file)); },
        [&] {
            // The first file goes at once, since the timer is not started yet; later files wait
            // until 50 ms have passed since the last delivery.
            if (!pending.isEmpty() && (!sinceDelivered.isValid() || sinceDelivered.hasExpired(batchMilliseconds)))
                deliver();
        }};
    const FileSearchSummary summary = searchFiles(options, progress, m_stop);
    if (!pending.isEmpty())
        deliver();
    QMetaObject::invokeMethod(
        this,
        [this, generation, summary] {
            if (generation != m_generation)
                return;
            // The search thread has returned from searchFiles by now, so this wait is short.
            join(); // its thread ends right after handing this over
            m_running = false;
            emit finished(summary);
        },
        Qt::QueuedConnection);
}
