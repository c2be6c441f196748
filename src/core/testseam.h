#pragma once

#include <functional>

// A place where a test answers instead of a modal window, or fails a step of the disk: empty in
// the program, set by a test for as long as it needs it. Each seam names a Tag of its own, so
// that two seams of the same signature stay apart.
template <typename Tag, typename Signature>
class TestSeam
{
public:
    using Hook = std::function<Signature>;

    static void set(Hook hook) { slot() = std::move(hook); }
    static const Hook &hook() { return slot(); }

private:
    static Hook &slot()
    {
        static Hook current;
        return current;
    }
};
