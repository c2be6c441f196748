#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What a user types in a watch: a C variable or an assembler label, with elements and members
// (`ships[2].x`, `current->speed`), or an address of the CPU's memory with a size (`$2098`,
// `$2098:2`, `zp:$10`).
struct WatchStep
{
    enum class Kind { Element, Member, PointedMember };
    Kind kind = Kind::Element;
    qint64 index = 0;   // Element
    QByteArray member;  // Member, PointedMember
};

struct WatchExpression
{
    enum class Kind { Invalid, Name, Address };
    // The most bytes an address shows: a watch is a value, a memory view shows more.
    static constexpr int maxAddressSize = 256;

    Kind kind = Kind::Invalid;
    QByteArray name;           // Name: as typed (a C name, or a label with its '_')
    QList<WatchStep> steps;    // Name: applied left to right
    bool zeroPage = false;     // Address: `zp:`, an offset in the zero page
    quint32 address = 0;       // Address: logical ($0000-$FFFF), or in the zero page ($00-$FF)
    int size = 1;              // Address: bytes shown
    QString error;             // Invalid: why, for the watch's row

    bool isValid() const { return kind != Kind::Invalid; }
};

WatchExpression parseWatchExpression(const QString &text);
