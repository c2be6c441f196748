#pragma once

#include <QDockWidget>
#include <QTimer>

class MemoryModel;
class ProgramData;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

// The Memory dock: one of the emulator's memory areas at a time as hex bytes, sixteen a row,
// with the symbols that start in each row named beside it; go to an address or a name; read at
// each pause and, while the game runs and the dock is seen, a few times a second; a byte typed
// over another is written to the emulator.
class MemoryDock : public QDockWidget
{
    Q_OBJECT

public:
    static constexpr int runningRefreshMs = 250;

    MemoryDock(ProgramData &data, QWidget *parent = nullptr);

    QTableView *view() const { return m_view; }
    QComboBox *areas() const { return m_areas; }
    // An address of the area ($2098 in RAM, as the CPU sees it; 0x10 in the others), a watch
    // expression or a label; false, with the reason shown, when it is none.
    bool goTo(const QString &where);

private:
    void fillAreas();
    void areaChosen();
    void refresh();
    void readVisibleRows();

    ProgramData &m_data;
    QComboBox *m_areas;
    QLineEdit *m_goTo;
    QLabel *m_problem;
    QTableView *m_view;
    MemoryModel *m_model;
    QTimer m_runningRefresh;
};
