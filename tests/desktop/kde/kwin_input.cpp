// The KWin rig's input tool: moves the pointer, clicks and presses keys through KWin's
// fake-input Wayland protocol, so that KWin takes them as a user's devices. Each verb returns
// once KWin has handled it. Keys are named by their X keysyms and found in the default keymap,
// the one KWin uses when nothing is configured.
// Usage: kwin_input pointer X Y | click | double-click | key KEYSYM | maximize-key | hold |
//        focused
// focused prints "?": the protocol tells nothing of which window has the keyboard.
// double-click sends both clicks in one go, and prints the milliseconds from before its first
// press to KWin's answer after its last release, and KWin's double-click interval.
// hold keeps one device until the tool is ended (it prints "held" once KWin has it), so the seat
// has a keyboard and a pointer from the start, as on a desktop, rather than only while a verb
// runs.
#include "fake-input-client-protocol.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

struct Connection {
    wl_display *display = nullptr;
    org_kde_kwin_fake_input *input = nullptr;
};

void on_global(void *data, wl_registry *registry, uint32_t name, const char *interface,
               uint32_t version)
{
    // Absolute motion came with version 3, keys with 4.
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
        static_cast<Connection *>(data)->input = static_cast<org_kde_kwin_fake_input *>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
    }
}

void on_global_remove(void *, wl_registry *, uint32_t) {}

const wl_registry_listener registry_listener = {on_global, on_global_remove};

// Returns the Linux key code that types KEYSYM on the first level of the default keymap, or -1.
int key_code(const char *keysym_name)
{
    const xkb_keysym_t wanted = xkb_keysym_from_name(keysym_name, XKB_KEYSYM_NO_FLAGS);
    if (wanted == XKB_KEY_NoSymbol)
        return -1;
    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    xkb_keymap *keymap =
        context ? xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS)
                : nullptr;
    int code = -1;
    if (keymap) {
        for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap);
             code < 0 && key <= xkb_keymap_max_keycode(keymap); ++key) {
            const xkb_keysym_t *syms = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(keymap, key, 0, 0, &syms);
            if (count == 1 && syms[0] == wanted)
                code = static_cast<int>(key) - 8; // XKB's key codes are evdev's plus 8.
        }
    }
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return code;
}

void press(const Connection &c, const std::vector<int> &keys)
{
    for (int key : keys)
        org_kde_kwin_fake_input_keyboard_key(c.input, key, WL_KEYBOARD_KEY_STATE_PRESSED);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        org_kde_kwin_fake_input_keyboard_key(c.input, *key, WL_KEYBOARD_KEY_STATE_RELEASED);
}

void click(const Connection &c)
{
    org_kde_kwin_fake_input_button(c.input, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
    org_kde_kwin_fake_input_button(c.input, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
}

bool number(const char *text, int &value)
{
    char *end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || parsed < 0 || parsed > 100000)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

int usage()
{
    std::fputs("usage: kwin_input pointer X Y | click | double-click | key KEYSYM | maximize-key"
               " | hold | focused\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return usage();
    const std::string verb = argv[1];
    if (verb == "focused" && argc == 2) {
        std::puts("?");
        return 0;
    }
    int x = 0;
    int y = 0;
    int key = -1;
    if (verb == "pointer") {
        if (argc != 4 || !number(argv[2], x) || !number(argv[3], y))
            return usage();
    } else if (verb == "key") {
        if (argc != 3)
            return usage();
        key = key_code(argv[2]);
        if (key < 0) {
            std::fprintf(stderr, "kwin_input: no key types %s in the default keymap\n", argv[2]);
            return 2;
        }
    } else if (argc != 2 || (verb != "click" && verb != "double-click" && verb != "maximize-key" &&
                             verb != "hold")) {
        return usage();
    }

    Connection c;
    c.display = wl_display_connect(nullptr);
    if (!c.display) {
        std::fputs("kwin_input: no Wayland display\n", stderr);
        return 1;
    }
    wl_registry *registry = wl_display_get_registry(c.display);
    wl_registry_add_listener(registry, &registry_listener, &c);
    wl_display_roundtrip(c.display);
    if (!c.input) {
        std::fputs("kwin_input: the compositor offers no fake input (version 4)\n", stderr);
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(c.input, "Zinobra tests", "the tests' input");

    const auto start = std::chrono::steady_clock::now();
    if (verb == "pointer") {
        org_kde_kwin_fake_input_pointer_motion_absolute(c.input, wl_fixed_from_int(x),
                                                        wl_fixed_from_int(y));
    } else if (verb == "click") {
        click(c);
    } else if (verb == "double-click") {
        click(c);
        click(c);
    } else if (verb == "key") {
        press(c, {key});
    } else if (verb == "maximize-key") {
        // KWin's own shortcut for "Maximize Window".
        press(c, {KEY_LEFTMETA, KEY_PAGEUP});
    }
    // The compositor has handled every request before it answers the round trip.
    const bool handled = wl_display_roundtrip(c.display) >= 0;
    if (verb == "double-click" && handled) {
        // KDE's default interval (kdeglobals' DoubleClickInterval): the rig's KWin has a home of
        // its own with no configuration.
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        std::printf("%lld 400\n", static_cast<long long>(took.count()));
    }
    if (verb == "hold" && handled) {
        std::signal(SIGTERM, [](int) { _exit(0); });
        std::puts("held");
        std::fflush(stdout);
        while (wl_display_dispatch(c.display) >= 0) {
        }
    }
    org_kde_kwin_fake_input_destroy(c.input);
    wl_registry_destroy(registry);
    wl_display_disconnect(c.display);
    if (!handled)
        std::fputs("kwin_input: the compositor closed the connection\n", stderr);
    return handled ? 0 : 1;
}
