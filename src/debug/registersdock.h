#pragma once

#include "core/cpuregisters.h"

#include <QDockWidget>

class QListWidget;

// The HuC6280's registers while the program is paused: one register a line ("PC $CB5D"), in a
// plain list that a screen reader reads line by line.
class RegistersDock : public QDockWidget
{
    Q_OBJECT

public:
    explicit RegistersDock(QWidget *parent = nullptr);

    void showRegisters(const CpuRegisters &registers);
    // While the program runs, or after the session: no values that could be stale.
    void showNote(const QString &text);
    QStringList lines() const;

private:
    QListWidget *m_list;
};
