#!/usr/bin/python3
"""Reads what Windows and Explorer see in the built zinobra.exe: a 64-bit GUI program that the
loader may place anywhere and that runs no data as code, the version metadata, the icon group
and the application manifest. Usage: test-executable-metadata.py EXE"""
import struct
import sys
import xml.etree.ElementTree as ElementTree

import pefile

RT_ICON = pefile.RESOURCE_TYPE["RT_ICON"]
RT_GROUP_ICON = pefile.RESOURCE_TYPE["RT_GROUP_ICON"]
RT_MANIFEST = pefile.RESOURCE_TYPE["RT_MANIFEST"]
# The manifest that Windows reads when it creates the process.
CREATEPROCESS_MANIFEST_RESOURCE_ID = 1
WINDOWS_10_AND_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"

failures = []


def expect(ok, what):
    print(("ok: " if ok else "FAIL: ") + what)
    if not ok:
        failures.append(what)


def resources(pe, type_id):
    """The data of every resource of the type, by its numeric id."""
    found = {}
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return found
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.id != type_id:
            continue
        for entry in kind.directory.entries:
            for language in entry.directory.entries:
                rva, size = language.data.struct.OffsetToData, language.data.struct.Size
                found[entry.id if entry.id is not None else str(entry.name)] = pe.get_data(
                    rva, size)
    return found


def image_size(data):
    """Width and height of one icon image: PNG, or a DIB of twice the height (XOR and AND)."""
    if data.startswith(b"\x89PNG\r\n\x1a\n"):
        return struct.unpack(">II", data[16:24])
    width, height = struct.unpack("<ii", data[4:12])
    return width, height // 2


def check_version(pe):
    expect(hasattr(pe, "VS_FIXEDFILEINFO"), "a version resource")
    if not hasattr(pe, "VS_FIXEDFILEINFO"):
        return
    fixed = pe.VS_FIXEDFILEINFO[0]
    expect((fixed.FileVersionMS, fixed.FileVersionLS) == (0x00000000, 0x00010000),
           "fixed file version 0.0.1.0")
    expect((fixed.ProductVersionMS, fixed.ProductVersionLS) == (0x00000000, 0x00010000),
           "fixed product version 0.0.1.0")
    expect(fixed.FileType == 1, "file type: application")

    strings, translations = {}, []
    for info in pe.FileInfo[0]:
        if info.Key == b"StringFileInfo":
            for table in info.StringTable:
                strings[table.LangID.decode().lower()] = {
                    key.decode(): value.decode() for key, value in table.entries.items()}
        elif info.Key == b"VarFileInfo":
            for var in info.Var:
                translations.append(var.entry.get(b"Translation"))
    expect(list(strings) == ["040704b0"], "one string table, German (Germany), Unicode")
    table = strings.get("040704b0", {})
    for key, value in [("ProductName", "Zinobra"), ("InternalName", "Zinobra"),
                       ("FileDescription", "Farb-Tool"), ("FileVersion", "0.0.1"),
                       ("ProductVersion", "0.0.1")]:
        expect(table.get(key) == value, f'{key} "{value}" (found {table.get(key)!r})')
    expect(translations == ["0x0407 0x04b0"], f"translation German, Unicode ({translations})")


def check_icons(pe):
    groups = resources(pe, RT_GROUP_ICON)
    images = resources(pe, RT_ICON)
    expect(len(groups) == 1, "one icon group")
    if not groups:
        return
    group = next(iter(groups.values()))
    reserved, kind, count = struct.unpack("<HHH", group[:6])
    expect((reserved, kind) == (0, 1), "the group is an icon directory")
    sides = []
    for i in range(count):
        width, height, _, _, _, bits, size, image_id = struct.unpack(
            "<BBBBHHIH", group[6 + 14 * i:20 + 14 * i])
        side = width or 256
        sides.append(side)
        data = images.get(image_id)
        expect(data is not None and len(data) == size, f"{side} px image present, {size} bytes")
        if data is None:
            continue
        expect((width, height, bits) == (side % 256, side % 256, 32), f"{side} px: square, 32 bit")
        expect(image_size(data) == (side, side), f"{side} px: the image itself is {side} px")
    expect(sorted(sides) == [16, 32, 48, 256], f"images of 16, 32, 48 and 256 px ({sides})")


def check_hardening(pe):
    flags = pe.OPTIONAL_HEADER.DllCharacteristics
    for name, what in [("DYNAMIC_BASE", "ASLR: the loader may relocate it"),
                       ("HIGH_ENTROPY_VA", "high-entropy ASLR, over the whole 64-bit space"),
                       ("NX_COMPAT", "DEP: no data runs as code")]:
        bit = pefile.DLL_CHARACTERISTICS["IMAGE_DLLCHARACTERISTICS_" + name]
        expect(flags & bit != 0, f"{what} ({name})")
    expect(pe.OPTIONAL_HEADER.DATA_DIRECTORY[5].Size > 0,
           "relocations kept, so that ASLR can move it")
    expect(pe.FILE_HEADER.TimeDateStamp == 0, "no link time in the header, for reproducible builds")


def check_manifest(pe):
    manifests = resources(pe, RT_MANIFEST)
    expect(list(manifests) == [CREATEPROCESS_MANIFEST_RESOURCE_ID],
           f"one application manifest, resource 1 ({list(manifests)})")
    if CREATEPROCESS_MANIFEST_RESOURCE_ID not in manifests:
        return
    root = ElementTree.fromstring(manifests[CREATEPROCESS_MANIFEST_RESOURCE_ID])
    expect(root.tag == ASM_V1 + "assembly", "the manifest is an assembly")
    levels = [(level.get("level"), level.get("uiAccess")) for level in root.iter(
        ASM_V3 + "requestedExecutionLevel")]
    expect(levels == [("asInvoker", "false")], f"runs as the invoking user ({levels})")
    systems = [system.get("Id") for system in root.iter(COMPATIBILITY + "supportedOS")]
    expect(systems == [WINDOWS_10_AND_11], f"made for Windows 10 and 11 ({systems})")
    # Per-monitor v2 as Qt sets it, per-monitor where Windows knows no v2 (before Windows 10
    # version 1703), and the older dpiAware element for versions that read only that one.
    awareness = [element.text for element in root.iter(SETTINGS_2016 + "dpiAwareness")]
    expect(awareness == ["PerMonitorV2, PerMonitor"],
           f"DPI awareness per monitor, v2 first ({awareness})")
    aware = [element.text for element in root.iter(SETTINGS_2005 + "dpiAware")]
    expect(aware == ["true/pm"], f"older DPI awareness per monitor ({aware})")
    # Nothing else that would change how Windows runs it.
    settings = [child.tag for element in root.iter(ASM_V3 + "windowsSettings") for child in element]
    expect(sorted(settings) == [SETTINGS_2005 + "dpiAware", SETTINGS_2016 + "dpiAwareness"],
           f"no other Windows settings ({settings})")
    parts = [child.tag for child in root]
    expect(parts == [ASM_V3 + "trustInfo", COMPATIBILITY + "compatibility", ASM_V3 + "application"],
           f"nothing else in the manifest ({parts})")


def main():
    pe = pefile.PE(sys.argv[1])
    expect(pe.FILE_HEADER.Machine == pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"],
           "64-bit x64 program")
    expect(pe.OPTIONAL_HEADER.Subsystem == pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"],
           "GUI subsystem: no console window")
    check_hardening(pe)
    check_version(pe)
    check_icons(pe)
    check_manifest(pe)
    return 1 if failures else 0


sys.exit(main())
