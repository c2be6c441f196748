/*
 * Runs the floor program with the QScintilla editor holding the file.
 */
#include "floor/floor.h"

int main(int argc, char **argv)
{
    return runFloor(argc, argv, makeQsciFloorEditor);
}
