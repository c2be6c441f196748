/*
 * Makes the plain floor editor, an unwrapped QPlainTextEdit in the floor font showing the bytes as
 * UTF-8.
 */
#include "floor/floor.h"

#include <QPlainTextEdit>

QWidget *makePlainFloorEditor(const QByteArray &bytes)
{
    auto *editor = new QPlainTextEdit;
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor->setFont(floorFont());
    editor->setPlainText(QString::fromUtf8(bytes));
    return editor;
}
