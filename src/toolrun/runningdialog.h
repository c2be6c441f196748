#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The small modal window shown while a tool runs for longer than a moment. It cannot be
// dismissed: Stop, Escape and its close box all ask to stop the tool, and the window goes
// away only when the tool has really ended.
class RunningDialog : public QDialog
{
    Q_OBJECT

public:
    RunningDialog(const QString &description, QWidget *parent);

    QPushButton *stopButton() const { return m_stop; }

    void reject() override;

signals:
    void stopRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void requestStop();

    QLabel *m_label = nullptr;
    QPushButton *m_stop = nullptr;
};
