#pragma once

// The characters of names in C and assembler sources. Bytes from 0x80 count as letters, so that
// names in UTF-8 or Latin-1 stay whole.

constexpr bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (c & 0x80);
}

constexpr bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool isNameChar(char c)
{
    return isNameStart(c) || isDigit(c);
}

// ASCII lower case; other bytes unchanged.
constexpr char lowered(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
