#pragma once

#include <QJsonObject>
#include <QList>
#include <QRect>
#include <QString>

// The sprites of a video chip as the emulator lists them (its `list_sprites` tool), and where
// each lands on the emulator's screenshot.
struct HardwareSprite
{
    int index = 0; // in the sprite attribute table: 0 is drawn over all others
    int x = 0;     // as the chip counts: the screen's left edge is at 32
    int y = 0;     // as listed, the screen's top edge at 64
    int width = 16;
    int height = 16;
    quint32 patternAddress = 0; // of the first pattern, in VRAM words
    int palette = 0;
    bool hFlip = false;
    bool vFlip = false;
    bool priority = false; // in front of the background
};

struct HardwareSprites
{
    QList<HardwareSprite> sprites;
    QString error; // the emulator's refusal, or what in its answer could not be read
};

// The sprites of a list_sprites answer, or why there are none.
HardwareSprites hardwareSpritesFromJson(const QJsonObject &answer);

// The sprite's rectangle on a screenshot `screenWidth` pixels wide (a 512-pixel-wide picture has
// its left edge further right in the chip's count).
QRect screenRect(const HardwareSprite &sprite, int screenWidth);
// Whether any of the sprite lands on the screenshot.
bool isOnScreen(const HardwareSprite &sprite, const QSize &screen);
