/*
 * A bar that asks for a line number and sends the caret there. open resets the field and shows the
 * bar. Enter in the field or the Go button runs go, which parses the text through lineToGoTo,
 * moves with goToLine and closes the bar, or leaves the bar open with a message in the note label.
 * note returns that message.
 */
#include "editing/gotolinebar.h"

#include "editing/gotoline.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>

GoToLineBar::GoToLineBar(QsciScintilla *text, QWidget *parent) : EditorBar(text, parent)
{
    setObjectName(QStringLiteral("GoToLineBar"));
    setAccessibleName(QStringLiteral("Go to line"));

    auto *caption = new QLabel(QStringLiteral("Go to line:"), this);
    m_lineField = new QLineEdit(this);
    m_lineField->setObjectName(QStringLiteral("LineField"));
    m_lineField->setAccessibleName(QStringLiteral("Line number"));
    caption->setBuddy(m_lineField);
    auto *goButton = new QPushButton(QStringLiteral("Go"), this);
    goButton->setObjectName(QStringLiteral("GoToLine"));
    goButton->setAutoDefault(false);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("LineNote"));
    m_note->setAccessibleName(QStringLiteral("Go to line result"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(caption);
    row->addWidget(m_lineField);
    row->addWidget(goButton);
    // Stretch 1 gives the note all spare width, so the field and the button keep their natural
    // sizes.
    row->addWidget(m_note, 1);
    row->addWidget(makeCloseButton(QStringLiteral("Close the go to line bar")));

    connect(m_lineField, &QLineEdit::returnPressed, this, &GoToLineBar::go);
    connect(goButton, &QPushButton::clicked, this, &GoToLineBar::go);
}

void GoToLineBar::open()
{
    m_lineField->clear();
    // The placeholder shows the valid range, for example "1-120" for 120 lines. It is set on each
    // open, so it follows edits made since the last one.
    m_lineField->setPlaceholderText(QStringLiteral("1-%1").arg(text()->lines()));
    m_note->clear();
    show();
    m_lineField->setFocus();
}

bool GoToLineBar::go()
{
    // The line count is read at each go, so edits made while the bar is open still bound the
    // target.
    const std::optional<int> line = lineToGoTo(m_lineField->text(), text()->lines());
    if (!line) {
        m_note->setText(QStringLiteral("Not a line number"));
        return false;
    }
    goToLine(text(), *line);
    closeBar();
    return true;
}

QString GoToLineBar::note() const
{
    return m_note->text();
}
