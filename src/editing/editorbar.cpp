/*
 * Base for the editor's bars: the constructor hides the bar and binds Esc to closeBar, which hides
 * it and gives the focus back to the text. makeCloseButton gives subclasses a button that does the
 * same.
 */
#include "editing/editorbar.h"

#include <QShortcut>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>

EditorBar::EditorBar(QsciScintilla *text, QWidget *parent) : QWidget(parent), m_text(text)
{
    hide();
    // WidgetWithChildrenShortcut makes Esc act only while the focus is in the bar or one of its
    // children, not in the text.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &EditorBar::closeBar);
}

void EditorBar::closeBar()
{
    hide();
    m_text->setFocus();
}

QToolButton *EditorBar::makeCloseButton(const QString &accessibleName)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("CloseBar"));
    button->setText(QStringLiteral("\u2715"));
    button->setToolTip(accessibleName);
    button->setAccessibleName(accessibleName);
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, &EditorBar::closeBar);
    return button;
}
