/* The pointer and keyboard of a headless wlroots compositor, which has neither: a virtual
 * pointer (zwlr_virtual_pointer_manager_v1) and a virtual keyboard
 * (zwp_virtual_keyboard_manager_v1) with a US keymap, both for as long as this program runs.
 * sway moves and clicks the pointer itself (swaymsg seat seat0 cursor ...); elsewhere this program
 * does. One keyboard for every key: a virtual keyboard per key (wtype) leaves the seat without a
 * keyboard when it goes, and slurp 1.4 then crashes at its start. Usage: wlr_input FIFO
 * Prints "ready" once the compositor has both. Then takes lines from FIFO: "press KEYSYM REPLY",
 * "release KEYSYM REPLY" or "key KEYSYM REPLY" (both), "pointer X Y WIDTH HEIGHT REPLY" (to that
 * pixel of a screen of that size), "click REPLY", "double-click REPLY" (left, where the pointer
 * is); writes "ok" or "error" to the FIFO REPLY once the compositor has taken them, for a
 * double-click "ok MS": the milliseconds from before its first press to then. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

/* The requests of the two protocols this program sends, described as wayland-scanner would:
 * neither protocol's description is in a Debian package. */
static const struct wl_message pointer_requests[] = {
    {"motion", "uff", NULL}, {"motion_absolute", "uuuuu", NULL},
    {"button", "uuu", NULL}, {"axis", "uuf", NULL},
    {"frame", "", NULL},
};
static const struct wl_interface virtual_pointer_interface = {"zwlr_virtual_pointer_v1", 1, 5,
                                                              pointer_requests,          0, NULL};
static const struct wl_interface *pointer_types[] = {&wl_seat_interface,
                                                     &virtual_pointer_interface};
static const struct wl_message pointer_manager_requests[] = {
    {"create_virtual_pointer", "?on", pointer_types},
    {"destroy", "", NULL},
};
static const struct wl_interface pointer_manager_interface = {
    "zwlr_virtual_pointer_manager_v1", 1, 2, pointer_manager_requests, 0, NULL};

static const struct wl_message keyboard_requests[] = {
    {"keymap", "uhu", NULL},
    {"key", "uuu", NULL},
    {"modifiers", "uuuu", NULL},
    {"destroy", "", NULL},
};
static const struct wl_interface virtual_keyboard_interface = {"zwp_virtual_keyboard_v1", 1, 4,
                                                               keyboard_requests,         0, NULL};
static const struct wl_interface *keyboard_types[] = {&wl_seat_interface,
                                                      &virtual_keyboard_interface};
static const struct wl_message keyboard_manager_requests[] = {
    {"create_virtual_keyboard", "on", keyboard_types},
};
static const struct wl_interface keyboard_manager_interface = {
    "zwp_virtual_keyboard_manager_v1", 1, 1, keyboard_manager_requests, 0, NULL};

enum {
    KEYMAP_FORMAT_XKB_V1 = 1,
    KEY_RELEASED = 0,
    KEY_PRESSED = 1,
    BUTTON_LEFT = 0x110, /* evdev's BTN_LEFT */
    BUTTON_RELEASED = 0,
    BUTTON_PRESSED = 1
};

static struct wl_seat *seat;
static struct wl_proxy *pointer_manager;
static struct wl_proxy *keyboard_manager;

static void global(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
                   uint32_t version)
{
    (void)data;
    (void)version;
    if (strcmp(interface, wl_seat_interface.name) == 0 && !seat) {
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    } else if (strcmp(interface, pointer_manager_interface.name) == 0) {
        pointer_manager = wl_registry_bind(registry, name, &pointer_manager_interface, 1);
    } else if (strcmp(interface, keyboard_manager_interface.name) == 0) {
        keyboard_manager = wl_registry_bind(registry, name, &keyboard_manager_interface, 1);
    }
}

static void global_remove(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

struct key_search {
    xkb_keysym_t keysym;
    xkb_keycode_t keycode;
};

/* The first key whose first level gives the keysym. */
static void find_key(struct xkb_keymap *keymap, xkb_keycode_t keycode, void *data)
{
    struct key_search *search = data;
    const xkb_keysym_t *syms;
    if (search->keycode == XKB_KEYCODE_INVALID &&
        xkb_keymap_key_get_syms_by_level(keymap, keycode, 0, 0, &syms) == 1 &&
        syms[0] == search->keysym) {
        search->keycode = keycode;
    }
}

static uint32_t now_ms(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint32_t)(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

/* The pointer to the middle of pixel (x, y) of a screen of width x height. */
static void pointer_to(struct wl_proxy *pointer, unsigned x, unsigned y, unsigned width,
                       unsigned height)
{
    wl_proxy_marshal_flags(pointer, 1, NULL, 1, 0, now_ms(), 2 * x + 1, 2 * y + 1, 2 * width,
                           2 * height);
    wl_proxy_marshal_flags(pointer, 4, NULL, 1, 0);
}

/* The compositor takes a virtual keyboard's modifiers from the keyboard, not from its keys. */
static void send_modifiers(struct wl_proxy *keyboard, struct xkb_state *state,
                           xkb_keycode_t keycode, enum xkb_key_direction direction)
{
    if (xkb_state_update_key(state, keycode, direction) != 0) {
        wl_proxy_marshal_flags(keyboard, 2, NULL, 1, 0,
                               xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED),
                               xkb_state_serialize_mods(state, XKB_STATE_MODS_LATCHED),
                               xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED),
                               xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE));
    }
}

static void button(struct wl_proxy *pointer, uint32_t state)
{
    wl_proxy_marshal_flags(pointer, 2, NULL, 1, 0, now_ms(), BUTTON_LEFT, state);
    wl_proxy_marshal_flags(pointer, 4, NULL, 1, 0);
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: wlr_input FIFO\n");
        return 2;
    }
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "wlr_input: no Wayland display\n");
        return 1;
    }
    wl_registry_add_listener(wl_display_get_registry(display), &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!seat || !pointer_manager || !keyboard_manager) {
        fprintf(stderr, "wlr_input: the compositor offers no virtual pointer or keyboard\n");
        return 1;
    }
    struct wl_proxy *pointer =
        wl_proxy_marshal_flags(pointer_manager, 0, &virtual_pointer_interface, 1, 0, seat, NULL);

    struct xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const struct xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
    struct xkb_keymap *keymap =
        context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : NULL;
    char *text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : NULL;
    struct xkb_state *state = keymap ? xkb_state_new(keymap) : NULL;
    if (!text || !state) {
        fprintf(stderr, "wlr_input: no US keymap\n");
        return 1;
    }
    const size_t size = strlen(text) + 1;
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, text, size) != (ssize_t)size) {
        fprintf(stderr, "wlr_input: no keymap file: %s\n", strerror(errno));
        return 1;
    }
    struct wl_proxy *keyboard =
        wl_proxy_marshal_flags(keyboard_manager, 0, &virtual_keyboard_interface, 1, 0, seat, NULL);
    wl_proxy_marshal_flags(keyboard, 0, NULL, 1, 0, KEYMAP_FORMAT_XKB_V1, fd, (uint32_t)size);
    if (wl_display_roundtrip(display) < 0) {
        fprintf(stderr, "wlr_input: the compositor refused the devices\n");
        return 1;
    }
    close(fd);
    printf("ready\n");
    fflush(stdout);

    /* Opened for writing too, so that the last writer's close is no end of the input. */
    FILE *commands = fopen(argv[1], "r+");
    if (!commands) {
        fprintf(stderr, "wlr_input: %s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    char line[4352];
    unsigned x = 0;
    unsigned y = 0;
    unsigned width = 1;
    unsigned height = 1;
    while (fgets(line, sizeof line, commands)) {
        char verb[16];
        char name[64];
        char reply[4096];
        char said[32] = "ok";
        int ok = 0;
        if (sscanf(line, "pointer %u %u %u %u %4095s", &x, &y, &width, &height, reply) == 5) {
            /* The middle of the pixel, in a layout twice the screen's size. */
            pointer_to(pointer, x, y, width, height);
            ok = wl_display_roundtrip(display) >= 0;
        } else if (sscanf(line, "%15s %4095s", verb, reply) == 2 &&
                   (strcmp(verb, "click") == 0 || strcmp(verb, "double-click") == 0)) {
            /* A motion first: a surface that appeared under the pointer since its last motion
             * has not had the pointer yet. */
            pointer_to(pointer, x, y, width, height);
            const uint32_t start = now_ms();
            const int clicks = strcmp(verb, "click") == 0 ? 1 : 2;
            for (int click = 0; click < clicks; ++click) {
                button(pointer, BUTTON_PRESSED);
                button(pointer, BUTTON_RELEASED);
            }
            ok = wl_display_roundtrip(display) >= 0;
            if (clicks == 2) {
                snprintf(said, sizeof said, "ok %u", (unsigned)(now_ms() - start));
            }
        } else if (sscanf(line, "%15s %63s %4095s", verb, name, reply) == 3) {
            struct key_search search = {xkb_keysym_from_name(name, XKB_KEYSYM_NO_FLAGS),
                                        XKB_KEYCODE_INVALID};
            if (search.keysym != XKB_KEY_NoSymbol) {
                xkb_keymap_key_for_each(keymap, find_key, &search);
            }
            const int press = strcmp(verb, "press") == 0 || strcmp(verb, "key") == 0;
            const int release = strcmp(verb, "release") == 0 || strcmp(verb, "key") == 0;
            ok = search.keycode != XKB_KEYCODE_INVALID && (press || release);
            if (ok) {
                /* The protocol's keys are evdev codes, 8 below XKB's. */
                if (press) {
                    wl_proxy_marshal_flags(keyboard, 1, NULL, 1, 0, now_ms(), search.keycode - 8,
                                           KEY_PRESSED);
                    send_modifiers(keyboard, state, search.keycode, XKB_KEY_DOWN);
                }
                if (release) {
                    wl_proxy_marshal_flags(keyboard, 1, NULL, 1, 0, now_ms(), search.keycode - 8,
                                           KEY_RELEASED);
                    send_modifiers(keyboard, state, search.keycode, XKB_KEY_UP);
                }
                ok = wl_display_roundtrip(display) >= 0;
            }
        } else {
            continue;
        }
        FILE *answer = fopen(reply, "w");
        if (answer) {
            fprintf(answer, "%s\n", ok ? said : "error");
            fclose(answer);
        }
        if (wl_display_get_error(display)) {
            fprintf(stderr, "wlr_input: the compositor ended the connection\n");
            return 1;
        }
    }
    return 0;
}
