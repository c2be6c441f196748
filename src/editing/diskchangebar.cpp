/*
 * A hidden bar that showChanged or showDeleted fills with a note and then shows. Its buttons only
 * emit reloadClicked or ignoreClicked; the bar itself neither reloads nor hides on a click.
 */
#include "editing/diskchangebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

DiskChangeBar::DiskChangeBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DiskChangeBar"));
    // The bar stays hidden until a change on disk is reported.
    hide();
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("DiskNote"));
    m_reload = new QPushButton(QStringLiteral("&Reload"), this);
    m_reload->setObjectName(QStringLiteral("Reload"));
    auto *ignore = new QPushButton(QStringLiteral("&Ignore"), this);
    ignore->setObjectName(QStringLiteral("Ignore"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_note, 1);
    layout->addWidget(m_reload);
    layout->addWidget(ignore);
    connect(m_reload, &QPushButton::clicked, this, &DiskChangeBar::reloadClicked);
    connect(ignore, &QPushButton::clicked, this, &DiskChangeBar::ignoreClicked);
}

void DiskChangeBar::showChanged()
{
    m_note->setText(QStringLiteral("This file was changed on disk."));
    m_reload->show();
    show();
}

void DiskChangeBar::showDeleted()
{
    m_note->setText(QStringLiteral("This file was deleted on disk."));
    // A deleted file has nothing to reload, so only Ignore is left; showChanged shows Reload
    // again.
    m_reload->hide();
    show();
}

QString DiskChangeBar::note() const
{
    // Empty while the bar is hidden, so the text left from an earlier note is not reported.
    return isHidden() ? QString() : m_note->text();
}
