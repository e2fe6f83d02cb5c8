#!/usr/bin/env python3
"""Checks that each delivered binary carries its file properties (a version
resource with the build's version) and its application manifest, and that
the starting config.ini records the same version.

    check_release.py WINDRES VERSION DIST_DIR

Reads the resources back out of the built files with windres, as a user's
Windows reads them for the file properties dialog.
"""
import re
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ET

WINDRES, VERSION, DIST = sys.argv[1:4]
ASM = "{urn:schemas-microsoft-com:asm.v1}"
ASM3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPAT = "{urn:schemas-microsoft-com:compatibility.v1}"
WINDOWS_7 = "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"

# (file, manifest resource number: 1 for a program, 2 for a library)
BINARIES = [("Motavo.exe", 1), ("Novaleap.exe", 1), ("Facadix.dll", 2)]


def resources(name):
    result = subprocess.run([WINDRES, "-i", "%s/%s" % (DIST, name), "-O", "rc"],
                            capture_output=True, text=True, errors="replace")
    if result.returncode != 0:
        raise AssertionError("%s: windres could not read its resources: %s" % (name, result.stderr))
    return result.stdout


def block(text, header):
    """The lines of the resource block that starts with the header line."""
    match = re.search(r"^%s\s*(?:/\*.*\*/)?\s*\nBEGIN\n(.*?)^END" % re.escape(header), text, re.S | re.M)
    return match.group(1) if match else None


def manifest_text(body):
    pieces = re.findall(r'^\s*"(.*)"\s*$', body, re.M)
    return "".join(p.replace('""', '"').replace("\\n", "\n").replace("\\t", "\t") for p in pieces)


class ReleaseBinaries(unittest.TestCase):
    def test_version_resource(self):
        numbers = ", ".join(VERSION.split("."))
        for name, _ in BINARIES:
            with self.subTest(name):
                text = resources(name)
                self.assertIn("1 VERSIONINFO", text, "no file properties")
                self.assertIn("FILEVERSION %s\n" % numbers, text)
                self.assertIn("PRODUCTVERSION %s\n" % numbers, text)
                for key in ("CompanyName", "FileDescription", "ProductName", "LegalCopyright"):
                    self.assertRegex(text, r'VALUE "%s", L?"[^"]+"' % key)
                self.assertIn('VALUE "FileVersion", "%s"' % VERSION, text)
                self.assertIn('VALUE "ProductVersion", "%s"' % VERSION, text)
                self.assertIn('VALUE "OriginalFilename", "%s"' % name, text)
                self.assertIn('VALUE "ProductName", "Motavo"', text)

    def test_manifest(self):
        for name, number in BINARIES:
            with self.subTest(name):
                body = block(resources(name), "%d 24" % number)
                self.assertIsNotNone(body, "no manifest resource %d" % number)
                root = ET.fromstring(manifest_text(body))
                identity = root.find(ASM + "assemblyIdentity")
                self.assertEqual(identity.get("version"), VERSION)
                if number != 1:
                    continue
                level = root.find(".//%srequestedExecutionLevel" % ASM3)
                self.assertIsNotNone(level, "no execution level")
                self.assertEqual(level.get("level"), "asInvoker")
                self.assertEqual(level.get("uiAccess"), "false")
                systems = {s.get("Id") for s in root.iter(COMPAT + "supportedOS")}
                self.assertTrue({WINDOWS_7, WINDOWS_10} <= systems, systems)

    def test_starting_settings_carry_the_version(self):
        # The updater compares this value with the manifest's: a wrong one
        # offers an update that is none, or hides a real one.
        with open("%s/config.ini" % DIST, "rb") as settings:
            lines = settings.read().decode("gbk").split("\r\n")
        self.assertIn("Version=%s" % VERSION, lines)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
