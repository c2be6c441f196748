#pragma once

#include "core/treesearch.h"

#include <QSemaphore>
#include <QString>
#include <atomic>

// Holds the search's thread before it first reads one folder, until the test lets it go on.
class FolderGate
{
public:
    explicit FolderGate(const QString &folder)
    {
        setFolderReadHook([this, folder](const QString &read) {
            if (read == folder && !m_held.exchange(true)) {
                m_reached.release();
                m_resume.acquire();
            }
            return false;
        });
    }
    ~FolderGate() { setFolderReadHook({}); }
    FolderGate(const FolderGate &) = delete;
    FolderGate &operator=(const FolderGate &) = delete;

    bool waitUntilReached() { return m_reached.tryAcquire(1, 10000); }
    void open() { m_resume.release(); }

private:
    std::atomic<bool> m_held = false;
    QSemaphore m_reached;
    QSemaphore m_resume;
};
