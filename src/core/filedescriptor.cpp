/*
 * Releases the descriptor a FileDescriptor holds, leaving it holding none.
 */
#include "core/filedescriptor.h"

#include <unistd.h>

void FileDescriptor::close()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}
