/*
 * Builds the find bar's controls and turns typing, option toggles, button clicks and Enter in its
 * fields into searches and replacements on the text control. Typing or toggling an option searches
 * again from the selection's start, while Next and Previous search past the selection in either
 * direction. Every search outcome passes through report, which sets or clears the note. Both
 * replace commands first ask refusesReplacement, and nothing changes when it refuses.
 */
#include "editing/findbar.h"

#include "editing/sourcetext.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

namespace {
// Not auto-default, so a button that once had the focus is never pressed by Enter; eventFilter
// decides what Enter does in the fields.
QPushButton *makeButton(const QString &caption, const char *objectName, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(objectName));
    button->setAutoDefault(false);
    return button;
}

// The field takes the row's spare width (stretch 1). Its accessible name is the label with the
// colon removed, so "Replace with:" gives "Replace with".
QLineEdit *makeField(const QString &label, const char *objectName, QWidget *parent, QHBoxLayout *row)
{
    auto *caption = new QLabel(label, parent);
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(objectName));
    field->setAccessibleName(QString(label).remove(u':'));
    caption->setBuddy(field);
    row->addWidget(caption);
    row->addWidget(field, 1);
    return field;
}
} // namespace

FindBar::FindBar(QsciScintilla *text, QWidget *parent) : EditorBar(text, parent)
{
    setObjectName(QStringLiteral("FindBar"));
    setAccessibleName(QStringLiteral("Find"));

    auto *findRow = new QHBoxLayout;
    m_findField = makeField(QStringLiteral("Find:"), "FindField", this, findRow);
    auto *previous = makeButton(QStringLiteral("Previous"), "FindPrevious", this);
    auto *next = makeButton(QStringLiteral("Next"), "FindNext", this);
    m_caseBox = new QCheckBox(QStringLiteral("Match case"), this);
    m_caseBox->setObjectName(QStringLiteral("MatchCase"));
    m_wordBox = new QCheckBox(QStringLiteral("Whole words"), this);
    m_wordBox->setObjectName(QStringLiteral("WholeWords"));
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("SearchNote"));
    m_note->setAccessibleName(QStringLiteral("Search result"));
    // A narrow window wraps the note rather than squeezing the controls beside it.
    m_note->setWordWrap(true);
    findRow->addWidget(previous);
    findRow->addWidget(next);
    findRow->addWidget(makeCloseButton(QStringLiteral("Close the find bar")));

    // The options and the note have a row of their own, so that the bar fits a small window.
    auto *optionRow = new QHBoxLayout;
    optionRow->addWidget(m_caseBox);
    optionRow->addWidget(m_wordBox);
    optionRow->addWidget(m_note, 1);

    // The replace row is one widget of its own, so that open() can show or hide all of it with a
    // single call.
    m_replaceRow = new QWidget(this);
    auto *replaceRow = new QHBoxLayout(m_replaceRow);
    replaceRow->setContentsMargins(0, 0, 0, 0);
    m_replaceField = makeField(QStringLiteral("Replace with:"), "ReplaceField", m_replaceRow, replaceRow);
    auto *replace = makeButton(QStringLiteral("Replace"), "ReplaceOne", m_replaceRow);
    auto *replaceAll = makeButton(QStringLiteral("Replace all"), "ReplaceAll", m_replaceRow);
    replaceRow->addWidget(replace);
    replaceRow->addWidget(replaceAll);
    replaceRow->addStretch();

    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(2);
    rows->addLayout(findRow);
    rows->addLayout(optionRow);
    rows->addWidget(m_replaceRow);

    connect(m_findField, &QLineEdit::textEdited, this, &FindBar::searchAsTyped);
    connect(m_caseBox, &QCheckBox::toggled, this, &FindBar::searchAsTyped);
    connect(m_wordBox, &QCheckBox::toggled, this, &FindBar::searchAsTyped);
    connect(previous, &QPushButton::clicked, this, &FindBar::findPrevious);
    connect(next, &QPushButton::clicked, this, &FindBar::findNext);
    connect(replace, &QPushButton::clicked, this, &FindBar::replaceOne);
    connect(replaceAll, &QPushButton::clicked, this, &FindBar::replaceEvery);
    // Both fields pass their key presses through eventFilter, so that Enter in them searches or
    // replaces.
    m_findField->installEventFilter(this);
    m_replaceField->installEventFilter(this);
}

void FindBar::open(bool withReplace)
{
    m_replaceRow->setVisible(withReplace);
    const QString selected = text()->selectedText();
    // Only a selection within one line becomes the pattern. No selection, or one that spans lines,
    // leaves the previous pattern in place.
    if (!selected.isEmpty() && !selected.contains(u'\n') && !selected.contains(u'\r'))
        m_findField->setText(selected);
    // A note from an earlier search would be stale once the bar reopens.
    m_note->clear();
    show();
    m_findField->setFocus();
    m_findField->selectAll();
}

QString FindBar::note() const
{
    return m_note->text();
}

SearchOptions FindBar::options() const
{
    return {m_caseBox->isChecked(), m_wordBox->isChecked()};
}

void FindBar::searchAsTyped()
{
    // An emptied pattern searches for nothing, so the field's last edit leaves no "No match"
    // behind.
    if (m_findField->text().isEmpty()) {
        m_note->clear();
        return;
    }
    // Searching from the selection's start, not after it, lets each added letter search again at
    // the place already found instead of skipping past it.
    find(SearchFrom::SelectionStart);
}

void FindBar::findNext()
{
    find(SearchFrom::AfterSelection);
}

void FindBar::findPrevious()
{
    find(SearchFrom::BeforeSelection);
}

void FindBar::find(SearchFrom from)
{
    report(findText(text(), m_findField->text(), options(), from), from);
}

void FindBar::report(SearchOutcome outcome, SearchFrom from)
{
    switch (outcome) {
    case SearchOutcome::Found:
        m_note->clear();
        break;
    case SearchOutcome::FoundAfterWrapping:
        // A backward search that wraps continues from the bottom; the other two directions
        // continue from the top.
        m_note->setText(from == SearchFrom::BeforeSelection ? QStringLiteral("Continued from the bottom")
                                                            : QStringLiteral("Continued from the top"));
        break;
    case SearchOutcome::NotFound:
        m_note->setText(QStringLiteral("No match"));
        break;
    }
}

void FindBar::replaceOne()
{
    if (refusesReplacement())
        return;
    const bool replaced = replaceSelectedMatch(text(), m_findField->text(), m_replaceField->text(), options());
    // After a replacement the search moves past the new text. When nothing was replaced, for
    // example because the selection was not a match, it searches from the selection's start, which
    // selects the match there first.
    find(replaced ? SearchFrom::AfterSelection : SearchFrom::SelectionStart);
}

void FindBar::replaceEvery()
{
    if (refusesReplacement())
        return;
    const int count = replaceAll(text(), m_findField->text(), m_replaceField->text(), options());
    // The count chooses the note's wording: 0 gives "No match", 1 gives "Replaced 1 match", 3
    // gives "Replaced 3 matches".
    if (count == 0)
        m_note->setText(QStringLiteral("No match"));
    else
        m_note->setText(count == 1 ? QStringLiteral("Replaced 1 match") : QStringLiteral("Replaced %1 matches").arg(count));
}

bool FindBar::refusesReplacement()
{
    // When the document cannot hold the replacement, the text stays untouched and the note gives
    // the reason.
    if (documentCanHold(text(), m_replaceField->text()))
        return false;
    m_note->setText(cannotHoldNote(m_replaceField->text()));
    return true;
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter in the replace field replaces and moves to the next match. In the find field,
            // Shift+Enter goes back and Enter goes forward. Returning true consumes the key, so
            // the field never sees it.
            if (watched == m_replaceField)
                replaceOne();
            else if (key->modifiers() & Qt::ShiftModifier)
                findPrevious();
            else
                findNext();
            return true;
        }
    }
    // Every other event, and every key except Return and Enter, is left to EditorBar's own filter.
    return EditorBar::eventFilter(watched, event);
}
