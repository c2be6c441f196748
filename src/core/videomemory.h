#pragma once

// One video chip's memory: 64 KB, 32768 16-bit words. A SuperGrafx has two chips.
constexpr int videoChipWords = 0x8000;
