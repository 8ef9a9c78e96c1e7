#!/usr/bin/python3
"""Writes a folder as a ZIP that depends only on the files' names and contents: the entries in
the order of their names, each with the time SOURCE_DATE_EPOCH gives (UTC), fixed permissions
and no owner, so the same files give the same bytes on any machine, file system and time zone.
Usage: write-zip.py FOLDER NAME ZIP   (the entries lie under NAME/ in the ZIP)"""
import os
import sys
import time
import zipfile

# The oldest time a ZIP entry can hold.
ZIP_EPOCH = 315532800  # 1980-01-01 00:00:00 UTC
UNIX = 3
DIRECTORY = 0x10  # the MS-DOS attribute


def entry(name, seconds, mode):
    info = zipfile.ZipInfo(name, time.gmtime(seconds)[:6])
    info.create_system = UNIX
    info.external_attr = mode << 16
    return info


def main():
    folder, top, output = sys.argv[1:]
    seconds = max(int(os.environ.get("SOURCE_DATE_EPOCH", time.time())), ZIP_EPOCH)
    paths = []
    for parent, folders, files in os.walk(folder):
        for name in folders + files:
            path = os.path.join(parent, name)
            paths.append((os.path.relpath(path, folder).replace(os.sep, "/"), path))
    paths.sort()
    with zipfile.ZipFile(output + ".part", "w") as archive:
        archive.writestr(entry(top + "/", seconds, 0o40755 | DIRECTORY), b"")
        for name, path in paths:
            if os.path.isdir(path):
                info = entry(f"{top}/{name}/", seconds, 0o40755)
                info.external_attr |= DIRECTORY
                archive.writestr(info, b"")
                continue
            executable = name.endswith((".exe", ".dll"))
            info = entry(f"{top}/{name}", seconds, 0o100755 if executable else 0o100644)
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as data:
                archive.writestr(info, data.read(), compresslevel=9)
    os.replace(output + ".part", output)


sys.exit(main())
