// Measures a desktop program from outside, through the X server, as a user would see it.
//   zbench frame CMD...  start-up: ms from exec to the first complete frame, then VmRSS and
//                        VmHWM (kB) one second later
//   zbench idle CMD...   CPU seconds and wake-ups (context switches) over 10 s after start-up
//   zbench pick CMD...   Zinobra: ms from the XTest press of f to the new colour in the swatch,
//                        for 200 picks at changing colours; one figure a line
//   zbench held CMD...   Zinobra: f held with auto-repeat for 30 s over changing colours, then
//                        "fresh" or "stale"; then VmRSS (kB) after 10 and after 1,000 picks
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "zbench: %s\n", what);
    std::exit(1);
}

struct X {
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    uint8_t damage_event = 0;

    X()
    {
        if (xcb_connection_has_error(c)) {
            fail("no X server");
        }
        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(c, &xcb_damage_id);
        if (!damage || !damage->present) {
            fail("no DAMAGE extension");
        }
        damage_event = damage->first_event;
        std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    }
    ~X() { xcb_disconnect(c); }

    void sync() { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

    void set_root(uint32_t rgb)
    {
        xcb_change_window_attributes(c, screen->root, XCB_CW_BACK_PIXEL, &rgb);
        xcb_clear_area(c, 0, screen->root, 0, 0, 0, 0);
        sync();
    }

    uint32_t pixel(xcb_window_t window, int x, int y)
    {
        auto *image = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, x, y, 1, 1, ~0u), nullptr);
        uint32_t value = 0xffffffff;
        if (image && xcb_get_image_data_length(image) >= 4) {
            std::memcpy(&value, xcb_get_image_data(image), 4);
            value &= 0xffffff;
        }
        std::free(image);
        return value;
    }

    // Whether the window shows more than one colour: drawn content, not just a background.
    bool has_content(xcb_window_t window, int width, int height)
    {
        auto *image = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0u),
            nullptr);
        bool content = false;
        if (image) {
            const auto *data = reinterpret_cast<const uint32_t *>(xcb_get_image_data(image));
            const int count = xcb_get_image_data_length(image) / 4;
            for (int i = 1; i < count && !content; ++i) {
                content = (data[i] & 0xffffff) != (data[0] & 0xffffff);
            }
        }
        std::free(image);
        return content;
    }

    xcb_keycode_t keycode(xcb_keysym_t keysym)
    {
        const xcb_setup_t *setup = xcb_get_setup(c);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto *map = xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, setup->min_keycode, count), nullptr);
        xcb_keycode_t code = 0;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map);
        for (int i = 0; i < count * map->keysyms_per_keycode && !code; ++i) {
            if (syms[i] == keysym) {
                code =
                    static_cast<xcb_keycode_t>(setup->min_keycode + i / map->keysyms_per_keycode);
            }
        }
        std::free(map);
        return code;
    }

    void key(xcb_keycode_t code, bool press)
    {
        xcb_test_fake_input(c, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME,
                            XCB_NONE, 0, 0, 0);
        xcb_flush(c);
    }

    void pointer(int x, int y)
    {
        xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen->root, x, y, 0);
        sync();
    }
};

struct Started {
    pid_t pid;
    xcb_window_t window;
    int width;
    int height;
    double frame_ms;
};

// Starts the program and waits for its first top-level window to be fully drawn with content.
Started start_and_wait_for_frame(X &x, char **argv)
{
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x.c, x.screen->root, XCB_CW_EVENT_MASK, &mask);
    x.sync();

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // The program's own output would mix with the figures.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp(argv[0], argv);
        _exit(127);
    }
    Started started{pid, 0, 0, 0, 0};
    std::vector<bool> covered;
    xcb_damage_damage_t damage = 0;
    while (xcb_generic_event_t *event = xcb_wait_for_event(x.c)) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_MAP_NOTIFY && !started.window) {
            auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
            auto *geometry =
                xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, map->window), nullptr);
            if (geometry && !map->override_redirect && geometry->width >= 100 &&
                geometry->height >= 100) {
                started.window = map->window;
                started.width = geometry->width;
                started.height = geometry->height;
                covered.assign(static_cast<size_t>(started.width) * started.height, false);
                damage = xcb_generate_id(x.c);
                xcb_damage_create(x.c, damage, map->window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                xcb_flush(x.c);
            }
            std::free(geometry);
        } else if (type == x.damage_event + XCB_DAMAGE_NOTIFY && started.window) {
            const double when = ms_since(start);
            auto *notify = reinterpret_cast<xcb_damage_notify_event_t *>(event);
            const auto &a = notify->area;
            for (int row = std::max(0, int(a.y)); row < std::min(started.height, a.y + a.height);
                 ++row) {
                for (int col = std::max(0, int(a.x)); col < std::min(started.width, a.x + a.width);
                     ++col) {
                    covered[static_cast<size_t>(row) * started.width + col] = true;
                }
            }
            bool complete = true;
            for (bool pixel : covered) {
                complete = complete && pixel;
            }
            if (complete && x.has_content(started.window, started.width, started.height)) {
                started.frame_ms = when;
                std::free(event);
                break;
            }
        }
        std::free(event);
    }
    if (damage) {
        xcb_damage_destroy(x.c, damage);
    }
    const uint32_t none = 0;
    xcb_change_window_attributes(x.c, x.screen->root, XCB_CW_EVENT_MASK, &none);
    x.sync();
    return started;
}

long proc_status(pid_t pid, const char *field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    long total = 0;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            total += std::atol(line.c_str() + std::strlen(field));
        }
    }
    return total;
}

double cpu_seconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind(')');
    std::vector<std::string> fields;
    size_t pos = end + 2;
    while (pos < text.size()) {
        const size_t next = text.find(' ', pos);
        fields.push_back(text.substr(pos, next - pos));
        pos = next == std::string::npos ? text.size() : next + 1;
    }
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    return (std::atol(fields.at(11).c_str()) + std::atol(fields.at(12).c_str())) /
           double(sysconf(_SC_CLK_TCK));
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

void sleep_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Finds where in the window a freshly picked colour shows: the screen-pick row's swatch.
struct Picker {
    X &x;
    Started app;
    xcb_keycode_t f;
    int swatch_x = -1;
    int swatch_y = -1;

    void press() { x.key(f, true), x.key(f, false); }

    // Picks the colour from the root window and waits until the swatch shows it.
    double pick(uint32_t rgb)
    {
        x.set_root(rgb);
        const Clock::time_point start = Clock::now();
        press();
        while (x.pixel(app.window, swatch_x, swatch_y) != rgb) {
            if (ms_since(start) > 5000) {
                fail("the swatch did not change");
            }
        }
        return ms_since(start);
    }

    void find_swatch()
    {
        const uint32_t marker = 0x12fe34;
        x.set_root(marker);
        press();
        for (int attempt = 0; attempt < 200 && swatch_x < 0; ++attempt) {
            sleep_ms(10);
            for (int y = app.height - 1; y > app.height / 2 && swatch_x < 0; y -= 2) {
                if (x.pixel(app.window, 10, y) == marker) {
                    swatch_x = 10;
                    swatch_y = y;
                }
            }
        }
        if (swatch_x < 0) {
            fail("no swatch found");
        }
    }
};

Picker start_picker(X &x, char **argv)
{
    Picker picker{x, start_and_wait_for_frame(x, argv), x.keycode('f')};
    xcb_set_input_focus(x.c, XCB_INPUT_FOCUS_POINTER_ROOT, picker.app.window, XCB_CURRENT_TIME);
    // A spot on the root window, away from the program's window at the top left.
    x.pointer(x.screen->width_in_pixels - 20, x.screen->height_in_pixels - 20);
    picker.find_swatch();
    return picker;
}

uint32_t changing_color(int i)
{
    return static_cast<uint32_t>((i * 2654435761u) & 0xffffff);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: zbench frame|idle|pick|held CMD...\n");
        return 2;
    }
    const std::string mode = argv[1];
    char **command = argv + 2;
    X x;
    if (mode == "frame") {
        const Started app = start_and_wait_for_frame(x, command);
        sleep_ms(1000);
        std::printf("%.2f %ld %ld\n", app.frame_ms, proc_status(app.pid, "VmRSS:"),
                    proc_status(app.pid, "VmHWM:"));
        stop(app.pid);
    } else if (mode == "idle") {
        const Started app = start_and_wait_for_frame(x, command);
        sleep_ms(1000);
        const double cpu = cpu_seconds(app.pid);
        const long switches = proc_status(app.pid, "voluntary_ctxt_switches:") +
                              proc_status(app.pid, "nonvoluntary_ctxt_switches:");
        sleep_ms(10000);
        std::printf("%.2f %ld\n", cpu_seconds(app.pid) - cpu,
                    proc_status(app.pid, "voluntary_ctxt_switches:") +
                        proc_status(app.pid, "nonvoluntary_ctxt_switches:") - switches);
        stop(app.pid);
    } else if (mode == "pick") {
        Picker picker = start_picker(x, command);
        for (int i = 1; i <= 200; ++i) {
            std::printf("%.3f\n", picker.pick(changing_color(i)));
            sleep_ms(5);
        }
        stop(picker.app.pid);
    } else if (mode == "held") {
        Picker picker = start_picker(x, command);
        // Held for 30 s; the colour changes every 20 ms until 300 ms before the release.
        const Clock::time_point start = Clock::now();
        x.key(picker.f, true);
        uint32_t last = 0;
        for (int i = 0; ms_since(start) < 29700; ++i) {
            last = changing_color(i) | 0x010101;
            x.set_root(last);
            sleep_ms(20);
        }
        sleep_ms(300);
        x.key(picker.f, false);
        sleep_ms(300);
        std::printf("%s\n", x.pixel(picker.app.window, picker.swatch_x, picker.swatch_y) == last
                                ? "fresh"
                                : "stale");
        for (int i = 0; i < 10; ++i) {
            picker.pick(changing_color(1000 + i));
        }
        const long after10 = proc_status(picker.app.pid, "VmRSS:");
        for (int i = 10; i < 1000; ++i) {
            picker.pick(changing_color(1000 + i));
        }
        std::printf("%ld %ld\n", after10, proc_status(picker.app.pid, "VmRSS:"));
        stop(picker.app.pid);
    } else {
        std::fprintf(stderr, "zbench: unknown mode %s\n", mode.c_str());
        return 2;
    }
    return 0;
}
