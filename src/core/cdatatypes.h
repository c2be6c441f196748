#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <memory>

// The types of a C program's global data as hucc lays them out: `char` 1 byte (unsigned unless
// declared signed, hucc's default), `int`, `short` and pointers 2, `long` 4, little-endian; a struct's members one after the other, without padding;
// an array's size from a number or a #define. What cannot be laid out is Unknown: its bytes are
// shown as they are.
struct CType;
using CTypePointer = std::shared_ptr<const CType>;

struct CMember
{
    QByteArray name;
    int offset = 0;
    CTypePointer type;
};

struct CType
{
    enum class Kind { Unknown, Integer, Pointer, Array, Struct };

    Kind kind = Kind::Unknown;
    int size = 0;             // bytes; 0 when unknown
    bool isSigned = false;    // Integer
    bool isChar = false;      // Integer declared char: its bytes may be text
    CTypePointer target;      // Pointer: what it points to; Array: its element
    int count = 0;            // Array: elements
    QByteArray name;          // Struct: its tag; else how C writes the type, for the watch
    QList<CMember> members;   // Struct

    const CMember *member(const QByteArray &memberName) const;
};

class CDataTypes
{
public:
    // The most bytes one type may take: more than a HuCard's RAM, far less than overflows.
    static constexpr int maxSize = 1 << 20;
    // The most globals, structs and constants kept from all the files read.
    static constexpr int maxNames = 1 << 16;

    // Reads the file-scope declarations of a C file (or a header): #define constants, struct
    // definitions, typedefs and global variables. Reading the files of a project one after the
    // other lets a later file use what an earlier one declared.
    void read(const QByteArray &text);

    // The type of a global variable; null when no file read declares it.
    CTypePointer typeOf(const QByteArray &variable) const { return m_variables.value(variable); }

private:
    friend class CDeclarationReader;
    QHash<QByteArray, CTypePointer> m_variables;
    QHash<QByteArray, CTypePointer> m_structs;
    QHash<QByteArray, CTypePointer> m_typedefs;
    QHash<QByteArray, qint64> m_constants;
};
