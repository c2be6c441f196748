/*
 * Builds the Running window and routes every way of dismissing it, the Stop button, Escape through
 * reject and the close box through closeEvent, into requestStop, which disables Stop, shows
 * "Stopping ..." and emits stopRequested. Nothing here ever closes the dialog; it goes only when
 * it is accepted.
 */
#include "toolrun/runningdialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

RunningDialog::RunningDialog(const QString &description, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RunningDialog"));
    setWindowTitle(QStringLiteral("Running ..."));
    setAccessibleName(QStringLiteral("Running ..."));

    m_label = new QLabel(description, this);
    m_label->setObjectName(QStringLiteral("RunningLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setAccessibleName(QStringLiteral("Running command"));

    m_stop = new QPushButton(QStringLiteral("Stop"), this);
    m_stop->setObjectName(QStringLiteral("StopButton"));
    m_stop->setAccessibleName(QStringLiteral("Stop"));
    m_stop->setAccessibleDescription(QStringLiteral("Ends the running tool and everything it started"));
    // A key typed for the editor a moment ago must not stop the tool.
    m_stop->setAutoDefault(false);
    connect(m_stop, &QPushButton::clicked, this, &RunningDialog::requestStop);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_stop, 0, Qt::AlignRight);
    setMinimumWidth(320);
}

void RunningDialog::reject()
{
    requestStop();
}

void RunningDialog::closeEvent(QCloseEvent *event)
{
    // Ignoring the close keeps the window open while the tool is still running.
    event->ignore();
    requestStop();
}

void RunningDialog::requestStop()
{
    // A second click on Stop is impossible once it is disabled, but Escape or the close box can
    // still emit stopRequested again.
    m_stop->setEnabled(false);
    m_label->setText(QStringLiteral("Stopping ..."));
    emit stopRequested();
}
