/*
 * Test helpers for the options dialog that move the seven tool commands between a ToolCommands
 * value, a list of texts and the dialog's line edits. commandsOf, setCommands and fieldTexts use
 * the same order as fieldNames (compiler, assembler, then the emulators), so their lists compare
 * directly with startCommands.
 */
#pragma once

#include "core/toolcommands.h"
#include "prefs/formoption.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>

// The options dialog's seven fields, in the order of the commands.
inline const QStringList fieldNames = {"EditCc", "EditAs", "EditEmu0", "EditEmu1", "EditEmu2", "EditEmu3", "EditEmu4"};

// Commands in field order; blanks and empty ones must survive every round trip.
inline const QStringList startCommands = {"cl65 -t pce", "", "mednafen -force_module pce", " emu1 with blanks ",
                                          "", "'/opt/my emu/run' -f", "emu4"};

inline QStringList commandsOf(const ToolCommands &commands)
{
    return QStringList{commands.CcPath, commands.AsPath} + QStringList(commands.EmuPath.begin(), commands.EmuPath.end());
}

inline void setCommands(ToolCommands &commands, const QStringList &texts)
{
    commands.CcPath = texts[0];
    commands.AsPath = texts[1];
    // texts needs at least seven entries; entry 2 + i goes to emulator i, so the fifth text, index
    // 4, lands in EmuPath[2].
    for (int i = 0; i < 5; ++i)
        commands.EmuPath[i] = texts[2 + i];
}

inline QLineEdit *field(const QString &name)
{
    return FormOption->findChild<QLineEdit *>(name);
}

inline QStringList fieldTexts()
{
    QStringList texts;
    for (const QString &name : fieldNames)
        texts << field(name)->text();
    return texts;
}

inline void click(QWidget *dialog, const char *buttonName)
{
    QTest::mouseClick(dialog->findChild<QPushButton *>(buttonName), Qt::LeftButton);
}
