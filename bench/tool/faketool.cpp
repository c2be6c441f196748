// A stand-in for a chatty compiler, run by the bench through Ostrel's compile command:
//   ostrel-bench-tool --lines N [FILE]   prints N lines of a build log
//   ostrel-bench-tool --lines N --every K  the same, every K-th line a compiler's warning
//   ostrel-bench-tool --bytes N [FILE]   prints N bytes without a single line end
// The file name that Ostrel appends is ignored. Output goes out as fast as the reader takes it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char **argv)
{
    if (argc < 3 || (std::strcmp(argv[1], "--lines") != 0 && std::strcmp(argv[1], "--bytes") != 0)) {
        std::fputs("usage: ostrel-bench-tool --lines N [--every K]|--bytes N [FILE]\n", stderr);
        return 2;
    }
    const long count = std::atol(argv[2]);
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    const long every = argc >= 5 && std::strcmp(argv[3], "--every") == 0 ? std::atol(argv[4]) : 0;
    if (std::strcmp(argv[1], "--lines") == 0) {
        for (long line = 1; line <= count; ++line) {
            if (every > 0 && line % every == 0)
                std::printf("sprites.c(%ld): Warning: unit %06ld of %ld is never used\n", line, line, count);
            else
                std::printf("compiling unit %06ld of %ld: sprites.c -> sprites.o (ok)\n", line, count);
        }
    } else {
        const std::vector<char> block(1 << 16, 'x');
        for (long left = count; left > 0; left -= long(block.size()))
            std::fwrite(block.data(), 1, size_t(std::min<long>(left, long(block.size()))), stdout);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
