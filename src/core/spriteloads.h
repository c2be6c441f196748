#pragma once

#include "core/sourcelanguage.h"

#include <QList>
#include <QString>

#include <optional>

// Which picture a sprite shows, as the game's own sources tell it: a call that loads a label's
// data to a VRAM address (`load_vram(0x5000, bonk, 0x400)`, `load_sprites`, their SuperGrafx
// forms and the assembler macros `vload` and `load_sprites`), and the `#incspr` line that
// defines that label. Where no call with plain numbers covers the address, nothing is told:
// a guess would send the user to the wrong picture.

// A call that loads a label's data to VRAM, on a 1-based line.
struct VramLoad
{
    int chip = 1; // 2: the SuperGrafx's second video chip
    quint32 firstWord = 0;
    quint32 words = 0;
    QString label;
    int line = 0;

    bool covers(int onChip, quint32 address) const
    {
        return chip == onChip && address >= firstWord && address - firstWord < words;
    }
};

// The load calls of a C or assembler text whose arguments are plain numbers and a label.
QList<VramLoad> findVramLoads(const QString &text, SourceLanguage language);

// A place in a source file, 1-based line.
struct SourceLine
{
    QString fileName;
    int line = 0;
};

// What the sources tell of a pattern address: the label loaded there, the load call, and the
// `#incspr` line that defines the label (no file name when no source scanned defines it).
struct SpritePicture
{
    QString label;
    SourceLine load;
    SourceLine definition;
};

class SpriteLoads
{
public:
    // Takes the load calls and sprite directives of one source file, of the language its name
    // says.
    void addSource(const QString &fileName, const QString &text);
    // The picture loaded at the address, when one load call covers it, or several that load
    // the same label.
    std::optional<SpritePicture> pictureAt(int chip, quint32 patternAddress) const;

private:
    struct Load
    {
        VramLoad call;
        QString fileName;
    };
    QList<Load> m_loads;
    QList<std::pair<QString, SourceLine>> m_definitions; // label -> its #incspr line
};
