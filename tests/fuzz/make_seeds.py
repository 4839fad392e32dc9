#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets: small inputs made by hand in each target's own
encoding (see its source), and the factory maps as `tesk save` writes them.

    python3 tests/fuzz/make_seeds.py --tesk build/bin/tesk

Seeds are kept in the repository; run this again only when a target's encoding changes."""

import argparse
import os
import subprocess
import tempfile
import xml.etree.ElementTree as ET
import zlib

here = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(here, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def map_files(tesk):
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, TESK_SETTINGS_DIR=folder)
        for slug in ("mackie", "logic", "pro-tools", "user-defined"):
            path = os.path.join(folder, slug + ".tesk")
            subprocess.run([tesk, "save", "--mode", slug, path], env=env, check=True, capture_output=True)
            with open(path, "rb") as f:
                write("map_file", "factory-" + slug, f.read())

    def controls(ids, attributes='kind="button" type="cc" chan="2" value="5"'):
        return "".join('<control id="%d" %s/>' % (i, attributes) for i in ids)

    ud = '<map mode="user-defined" name="User Defined (MCP)"><controls>%s</controls></map>'
    write("map_file", "repeated-ids", ud % (controls([1, 2, 3]) + '<control id="1" kind="button" type="note" chan="9" value="10"/>'))
    write("map_file", "ids-at-the-ends-of-int", ud % controls([1073741824, 1500000000, 2147483647, -2147483648, 7, 113] * 3))
    write("map_file", "lowest-channel", ud % '<control id="4" type="cc" chan="-2147483648" value="2147483647"/>')
    write("map_file", "program-change", ud % '<control id="6" kind="button" type="" chan="16" value="127"/>')
    write("map_file", "faders-and-knobs", ud % controls(range(95, 113), 'kind="fader" type="pitch" chan="1" value="0"'))
    write("map_file", "hui", '<map mode="pro-tools"><controls>%s</controls></map>' % controls(range(1, 20)))
    write("map_file", "unmapped-mode", '<map mode="reaper"><controls>%s</controls></map>' % controls([1, 2]))
    write("map_file", "no-mode", "<map><controls>%s</controls></map>" % controls([3]))
    write("map_file", "nesting-behind-a-comment", "<!--" + "</a>" * 40 + '--><map mode="mackie">' + "<a>" * 40 + "</a>" * 40 + "</map>")
    write("map_file", "self-referencing-entity", '<!DOCTYPE m [<!ENTITY a "&xa;">]><map mode="&a;"/>')
    write("map_file", "instruction-before-text", "<a><?x?>1</a>")
    write("map_file", "repeated-attribute", ud % '<control id="1" value="5" value="9"/>')
    write("map_file", "overlong-utf8", b'<map mode="user-defined" name="\xc0\x80AAAA"/>')


def catalogues():
    general = ('<?xml version="1.0"?><firmwares>'
               '<firmware pid="89" name="KelvoEx" version="1.1" fw="files/kelvo_pro_ex_1.1.bin"/>'
               '<firmware pid="79" name="KelvoPro" version="2.0" fw="files/kelvo_pro_ex_2.0.bin"/>'
               '<firmware pid="89" name="KelvoEx" version="1.3" fw="files/kelvo_pro_ex_1.3.bin"/></firmwares>')
    special = ('<list><entry pid="94" name="KelvoPro X" version="3.0" fw="files/kelvo_pro_x_3.0.bin" '
               'sha256="00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"/>'
               '<entry pid="94" name="KelvoPro X" version="3.10" fw="files/kelvo_pro_x_3.10.bin"/>'
               '<entry pid="130" name="KelvoPro XS" version="3.1" fw="files/kelvo_pro_xs_3.1.bin"/></list>')
    write("catalogue", "general-89", b"\x02" + general.encode())
    write("catalogue", "special-94", b"\x00" + special.encode())
    write("catalogue", "special-130", b"\x01" + special.encode())
    write("catalogue", "no-entries", b"\x00<firmwares/>")
    write("catalogue", "deep", b"\x00<fw>" + b"<a>" * 40 + b"</a>" * 40 + b"</fw>")
    write("catalogue", "entity", b'\x00<!DOCTYPE f [<!ENTITY e "x">]><f><e pid="94" name="&e;"/></f>')
    write("catalogue", "odd-versions", b'\x00<f><e pid="94" version="1.x.99999999999999999999"/><e pid="94" version=""/><e pid="94"/></f>')


def uploads():
    # product (0: 94), image size (0: one block, 200: three, 255: refused), then one event per tick:
    # 0 a raw message, 1 an echo of the last carrier sent, 2 CODE an answer, 3 nothing, 4 cancel.
    write("upload_input", "one-block", bytes([0, 0, 2, 0x7F, 2, 0x00, 2, 0x01, 2, 0x02]))
    write("upload_input", "three-blocks", bytes([1, 200, 2, 0x7F, 2, 0x00, 2, 0x01, 3, 3, 2, 0x01, 2, 0x01, 2, 0x02]))
    write("upload_input", "echoes", bytes([0, 0, 2, 0x7F, 1, 1, 1, 1, 1, 1, 1, 1]))
    write("upload_input", "cancelled-while-writing", bytes([0, 200, 2, 0x7F, 2, 0x00, 2, 0x01, 4]))
    write("upload_input", "refused-size", bytes([0, 255]))
    write("upload_input", "unknown-product", bytes([4, 0, 2, 0x7F]))
    write("upload_input", "noise", bytes([0, 0, 0, 2, 0x9F, 0x7F, 0, 5, 0xF0, 0x1D, 0x03, 0x00, 0x49, 0, 1, 0xF7, 2, 0x7F]))


def port_names():
    for name in ("Kelvo Pro X", " KELVO PRO XS ", "Kelvo Pro G2", "Kelvo Ex G2", "Keyra 8S VST", "Keyra 4S (DX III)",
                 "Keyra 8 Nano", "Key Ra 8", "Stagea M+", "StageaNano", "Norvik firmware upgrade",
                 "MIDI 2: Norvik Firmware Upgrade 1", "kelvo_pro_xs_v1.2", "keyra_4s_vst_v3", "caf\u00e9 \u266b"):
        write("port_name", name.strip().replace(" ", "_").replace("/", "_") or "blank", name)


def surface():
    # upgrade id choice, then per message: time step, kind (0 raw, 1 carrier BYTE, 2 preamble J,
    # 3 start PID-HI PID-LO MODE, 4 end, 5 upgrade request ID-LO).
    out = bytearray([0])
    for j in range(32):
        out += bytes([20, 2, j])
    out += bytes([0, 3, 0, 94, 1])
    for i in range(228):
        out += bytes([20, 1, (i * 37) & 0xFF])
    out += bytes([0, 4])
    write("simulated_surface", "whole-transfer", bytes(out))
    write("simulated_surface", "upgrade-request", bytes([0, 0, 5, 94]))
    write("simulated_surface", "broken-preamble", bytes([0, 20, 2, 0, 20, 2, 2, 0, 4]))


def loader():
    # upgrade id choice, fault set choice, then commands: 0 raw, 1 carrier BYTE, 2 connect,
    # 3 erase (BYTE < 128: for 94), 4 block N, 5 reset, 6 a connect frame with one byte changed.
    write("simulated_loader", "whole-upload", bytes([0, 0, 2, 3, 0, 4, 0, 4, 1, 4, 2, 5]))
    write("simulated_loader", "echo", bytes([0, 1, 2, 3, 0, 4, 0]))
    write("simulated_loader", "blocks-out-of-order", bytes([0, 0, 2, 3, 0, 4, 1, 4, 0, 4, 0, 5]))
    write("simulated_loader", "changed-frame", bytes([1, 0, 6, 14, 0x00, 2, 3, 200]))
    write("simulated_loader", "unplugged", bytes([0, 5, 2, 3, 0, 4, 0, 4, 1, 4, 2]))


def surface_traffic():
    # Mode, number of edits (id, type, channel, value each), then per message: a selector (a
    # multiple of 8 makes a long System Exclusive message), the message, direction, time, filters.
    write("surface_traffic", "mcp-play", bytes([0, 0, 1, 0x90, 94, 127, 1, 5, 0, 0, 0]))
    write("surface_traffic", "user-defined-edits", bytes([3, 2, 1, 2, 3, 20, 96, 0, 5, 60, 1, 0xB4, 20, 5, 1, 9, 4, 5, 1]))
    write("surface_traffic", "hui-pitch", bytes([2, 0, 1, 0xE0, 0, 64, 1, 3, 12, 1, 4]))
    write("surface_traffic", "long-sysex", bytes([1, 0, 0, 40] + list(range(40)) + [1, 7, 2, 0, 0]))


def factory_maps(tesk):
    """The four factory maps as `tesk save` writes them, by slug, as bytes."""
    maps = {}
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, TESK_SETTINGS_DIR=folder)
        for slug in ("mackie", "logic", "pro-tools", "user-defined"):
            path = os.path.join(folder, slug + ".tesk")
            subprocess.run([tesk, "save", "--mode", slug, path], env=env, check=True, capture_output=True)
            with open(path, "rb") as f:
                maps[slug] = f.read()
    return maps


def settings_restore(tesk):
    # First byte odd: a settings file ("CPRP" and the compressed count, keys and values, or
    # "PROP" and the same uncompressed); even: the saved maps' text alone.
    maps = {slug: ET.fromstring(text) for slug, text in factory_maps(tesk).items()}

    def modes_text(edit=None, current="user-defined", extra=()):
        roots = {slug: ET.fromstring(ET.tostring(root)) for slug, root in maps.items()}
        if edit:
            edit(roots)
        modes = ET.Element("modes", {"current": current})
        modes.extend(list(roots.values()) + list(extra))
        return ET.tostring(modes, encoding="unicode").encode()

    def settings_file(text, compressed=True):
        body = (1).to_bytes(4, "little") + b"modes\0" + text + b"\0"
        return b"\x01" + (b"CPRP" + zlib.compress(body) if compressed else b"PROP" + body)

    def broken_logic(roots):
        roots["logic"].find("controls/control[@id='7']").set("chan", "17")

    def missing_hui(roots):
        del roots["pro-tools"]

    whole = modes_text()
    write("settings_restore", "file-as-written", settings_file(whole))
    write("settings_restore", "file-uncompressed", settings_file(whole, compressed=False))
    write("settings_restore", "file-one-map-broken", settings_file(modes_text(broken_logic)))
    write("settings_restore", "file-truncated", settings_file(whole)[:200])
    write("settings_restore", "file-no-values", b"\x01PROP" + bytes(4))
    write("settings_restore", "text-four-maps", b"\x00" + whole)
    write("settings_restore", "text-one-map-broken", b"\x00" + modes_text(broken_logic))
    write("settings_restore", "text-a-map-missing", b"\x00" + modes_text(missing_hui, current="pro-tools"))
    write("settings_restore", "text-a-map-twice", b"\x00" + modes_text(extra=[maps["logic"]]))
    write("settings_restore", "text-another-mode", b"\x00" + modes_text(current="reaper", extra=[ET.Element("map", {"mode": "reaper"})]))
    write("settings_restore", "text-not-modes", b"\x00<settings><a/></settings>")


def map_outputs():
    # The mode in the low two bits of the first byte, 4 for the XS's picture; the name's length and
    # characters (240 and above: characters that drive a terminal); the number of edits, each a
    # control, a type, a channel and a value (each a choice byte, 224 and above for an odd text,
    # and a number); the other side of the diff (4: the same map). Bytes after that only choose
    # which inputs take the long way (the FNV-1a hash of the input, 0 modulo 512).
    def fnv(data):
        hash = 2166136261
        for b in data:
            hash = ((hash ^ b) * 16777619) & 0xFFFFFFFF
        return hash

    def taking_the_long_way(data, modulo):
        for tail in range(1 << 16):
            candidate = data + tail.to_bytes(2, "little")
            if fnv(candidate) % modulo == 0:
                return candidate
        raise RuntimeError("no tail found")

    for mode in range(4):
        write("map_outputs", "made-mode-%d" % mode, bytes([mode | (mode & 1) << 2, 9]) + b"Made map " + bytes([0, 4]))

    edits = []
    for i in range(4):
        edits += [i * 29 % 114, i % 4, 0, i % 16, 0, i * 7 % 256]
    edited = bytes([3, 4]) + b"Edit" + bytes([4] + edits + [0])
    write("map_outputs", "made-edited", edited)
    write("map_outputs", "made-edited-whole-map", taking_the_long_way(edited, 512))
    write("map_outputs", "made-name-that-drives-a-terminal", bytes([1, 8, 65, 240, 241, 242, 243, 246, 247, 66, 0, 2]))
    write("map_outputs", "made-odd-numbers", bytes([7, 0, 2, 0, 1, 230, 224, 113, 1, 0, 3, 0, 64, 3]))


def map_pieces():
    # Two sets of rows, each a mode, a count, then per row four id bytes, kind, type, channel and
    # name each as a length and characters (240 and above: characters that drive a terminal or
    # that XML must escape), and a value byte; then text boxes: a count, and per box an
    # alignment, a text, x, y, width, font size, colour and boldness.
    def text(characters):
        return bytes([len(characters)]) + bytes(characters)

    def row(id_bytes, kind, type_, channel, name, value):
        return bytes(id_bytes) + text(kind) + text(type_) + text(channel) + text(name) + bytes([value])

    plain = row([5, 0, 0, 0], b"button", b"cc", b"3", b"Play", 64)
    odd = row([255, 255, 255, 127], [240, 241, 242], [246], b"17", [247, 66, 248], 200)
    boxes = (bytes([2, 1]) + text(b"KelvoPro X") + bytes([10, 10, 60, 12, 0, 1])
             + bytes([0]) + text([65, 240, 246, 60, 38]) + bytes([0, 50, 20, 9, 255, 0]))
    write("map_pieces", "plain", bytes([3, 1]) + plain + bytes([3, 1]) + plain + boxes)
    write("map_pieces", "odd-text", bytes([1, 2]) + plain + odd + bytes([2, 1]) + odd + boxes)
    write("map_pieces", "nothing", b"")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tesk", required=True)
    args = parser.parse_args()
    map_files(args.tesk)
    catalogues()
    uploads()
    port_names()
    surface()
    loader()
    surface_traffic()
    settings_restore(args.tesk)
    map_outputs()
    map_pieces()


if __name__ == "__main__":
    main()
