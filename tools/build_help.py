#!/usr/bin/env python3
"""Compiles the help file Motavo.chm from its sources with chmcmd.

    build_help.py CHMCMD SOURCE_DIR WORK_DIR OUTPUT_CHM

The pages are UTF-8 and say so; the project, contents and index files are
read by the help viewer in the code page of the help file's language
(Chinese, code page 936), so they are written out in GBK.
"""
import pathlib
import shutil
import subprocess
import sys

EIGHT_BIT = {".hhp", ".hhc", ".hhk"}


def main():
    chmcmd, source, work, output = sys.argv[1:5]
    source, work, output = pathlib.Path(source), pathlib.Path(work), pathlib.Path(output)
    if work.exists():
        shutil.rmtree(work)
    work.mkdir(parents=True)
    project = None
    for path in sorted(source.iterdir()):
        if not path.is_file():
            continue
        target = work / path.name
        if path.suffix.lower() in EIGHT_BIT:
            # Windows line ends, as the help workshop writes them.
            text = path.read_text(encoding="utf-8").replace("\r\n", "\n").replace("\n", "\r\n")
            target.write_bytes(text.encode("gbk"))
        else:
            shutil.copyfile(path, target)
        if path.suffix.lower() == ".hhp":
            project = path.name
    if project is None:
        sys.exit("build_help: no .hhp project in %s" % source)
    result = subprocess.run([chmcmd, project], cwd=work, capture_output=True, text=True)
    built = work / "Motavo.chm"
    if result.returncode != 0 or not built.exists():
        sys.stderr.write(result.stdout + result.stderr)
        sys.exit("build_help: chmcmd failed")
    output.parent.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(built, output)


if __name__ == "__main__":
    main()
