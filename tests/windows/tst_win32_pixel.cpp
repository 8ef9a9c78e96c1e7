// The Windows reader on its own, no Qt: reads the pointer and the pixel under it and compares
// them with what the caller set up. Usage: tst_win32_pixel X Y RED GREEN BLUE
#include "platform/win32_pixel.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s X Y RED GREEN BLUE\n", argv[0]);
        return 2;
    }
    // As Qt 6 makes every GUI process: physical pixels on every monitor.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);

    const Win32Point expectedPos{std::atol(argv[1]), std::atol(argv[2])};
    const Win32Rgb expected{std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])};
    Win32Point pos{};
    Win32Rgb color{};
    if (!win32_pointer_position(&pos) || !win32_pixel_at(pos, &color)) {
        std::printf("FAIL: nothing read\n");
        return 1;
    }
    const bool samePos = pos.x == expectedPos.x && pos.y == expectedPos.y;
    const bool sameColor =
        color.red == expected.red && color.green == expected.green && color.blue == expected.blue;
    std::printf("%s: pointer (%ld, %ld), pixel (%d, %d, %d)\n",
                samePos && sameColor ? "PASS" : "FAIL", pos.x, pos.y, color.red, color.green,
                color.blue);
    Win32Rgb outside{};
    if (win32_pixel_at({-100000, -100000}, &outside)) {
        std::printf("FAIL: a pixel far off every screen was read\n");
        return 1;
    }
    return samePos && sameColor ? 0 : 1;
}
