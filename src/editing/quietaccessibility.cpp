#include "editing/quietaccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QList>
#include <QMetaObject>
#include <Qsci/qsciscintilla.h>

namespace {

// The changes a quiet text control still hears of: the moments before text goes in or out,
// which carry no report to the accessibility layer, and fold changes, which folding needs.
constexpr int quietEventMask = QsciScintilla::SC_MOD_BEFOREINSERT
                             | QsciScintilla::SC_MOD_BEFOREDELETE
                             | QsciScintilla::SC_MOD_CHANGEFOLD;

// What a quiet text control shows the accessibility layer: its role and name, no text.
class QuietTextAccessible : public QAccessibleWidget
{
public:
    explicit QuietTextAccessible(QWidget *text) : QAccessibleWidget(text, QAccessible::EditableText) {}
};

class QuietText;
QList<QuietText *> quietTexts;
bool assistiveTechnologyActive = false;

// Sits on one text control and switches its reports on and off.
class QuietText : public QObject
{
public:
    explicit QuietText(QsciScintilla *text) : QObject(text), m_text(text), m_lines(text->lines())
    {
        quietTexts.append(this);
        connect(text, &QsciScintilla::SCN_MODIFIED, this,
                [this](int, int type) { noteChange(type); });
        follow();
    }
    ~QuietText() override { quietTexts.removeOne(this); }

    QsciScintilla *text() const { return m_text; }

    // Takes the reports and the accessible that fit whether an assistive technology is active.
    void follow()
    {
        const bool quiet = !assistiveTechnologyActive;
        m_text->SendScintilla(QsciScintilla::SCI_SETMODEVENTMASK,
                              quiet ? quietEventMask : QsciScintilla::SC_MODEVENTMASKALL);
        // An accessible made for the other state goes; the next one asked for fits this one.
        QAccessibleInterface *current = QAccessible::queryAccessibleInterface(m_text);
        if (current && (dynamic_cast<QuietTextAccessible *>(current) != nullptr) != quiet)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
    }

private:
    void noteChange(int type)
    {
        const bool before = type & (QsciScintilla::SC_MOD_BEFOREINSERT | QsciScintilla::SC_MOD_BEFOREDELETE);
        if (assistiveTechnologyActive || !before || m_changePending)
            return;
        // The text changes right after this; tell of it once the change, and any that come
        // with it (a Replace all), is done.
        m_changePending = true;
        QMetaObject::invokeMethod(this, &QuietText::reportChange, Qt::QueuedConnection);
    }

    void reportChange()
    {
        m_changePending = false;
        if (assistiveTechnologyActive)
            return; // the text control has told of it itself
        emit m_text->textChanged();
        const int lines = m_text->lines();
        if (lines != m_lines) {
            m_lines = lines;
            emit m_text->linesChanged();
        }
    }

    QsciScintilla *m_text;
    int m_lines;
    bool m_changePending = false;
};

QAccessibleInterface *quietAccessibleFor(const QString &className, QObject *object)
{
    if (assistiveTechnologyActive || className != QLatin1String("QsciScintilla"))
        return nullptr;
    for (QuietText *quiet : std::as_const(quietTexts)) {
        if (quiet->text() == object)
            return new QuietTextAccessible(quiet->text());
    }
    return nullptr;
}

class ActivationFollower : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override
    {
        assistiveTechnologyActive = active;
        for (QuietText *quiet : std::as_const(quietTexts))
            quiet->follow();
    }
};

void startFollowingActivation()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    assistiveTechnologyActive = QAccessible::isActive();
    // Asked before the text control's own factory, which the first text control installed.
    QAccessible::installFactory(quietAccessibleFor);
    // Never destroyed: the accessibility layer may call it until the application object is
    // gone, which can be after static objects are. The static pointer keeps it reachable.
    static ActivationFollower *const follower = new ActivationFollower;
    QAccessible::installActivationObserver(follower);
}

} // namespace

void quietAccessibilityWhileUnused(QsciScintilla *text)
{
    startFollowingActivation();
    new QuietText(text);
}
