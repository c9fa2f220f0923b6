#!/usr/bin/env python3
"""The HTML page of a generated 20-station network, opened in a real
browser: headless Chromium takes a screenshot of it, which must not be
blank (many colours, most of it not white), and dumps its DOM, whose heat
map cells must carry the figures of the CSV form of the same report
(page_check.py).

usage: check_html_page.py PALBREX GEN_SURFDAT OUTDIR [YEARS]

Writes OUTDIR/network.dat, page.html, rows.csv, page.png and dom.html;
YEARS of months (default 10). Exits 0 when the page holds; otherwise says
what is wrong and exits 1. Needs Debian's chromium."""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from network import make_network  # noqa: E402
from page_check import page_problems  # noqa: E402

WINDOW = "1640,2140"  # the whole heat map of 20 stations and ten years of months


def browser(page, *what):
    """Chromium on the page, headless, with a profile of its own that is
    thrown away, and nothing that reaches out to the network."""
    with tempfile.TemporaryDirectory() as profile:
        command = ["chromium", "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--user-data-dir=" + profile, "--window-size=" + WINDOW]
        if os.geteuid() == 0:
            command.append("--no-sandbox")  # Chromium will not run its sandbox as root
        done = subprocess.run(command + list(what) + ["file://" + os.path.abspath(page)], capture_output=True,
                              timeout=300, stdin=subprocess.DEVNULL)
    if done.returncode != 0:
        sys.exit("chromium %s: status %d\n%s" % (" ".join(what), done.returncode, done.stderr.decode()[-2000:]))
    return done.stdout.decode()


def png_pixels(path):
    """The RGB(A) pixels of an 8-bit PNG without interlacing, as rows of
    bytes, and the bytes per pixel."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("%s is no PNG" % path)
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    if depth != 8 or colour not in (2, 6) or interlace:
        sys.exit("%s: a PNG layout this check does not read" % path)
    size = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * size
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - size] if x >= size else 0
            up, corner = previous[x], previous[x - size] if x >= size else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        previous = line
    return rows, size


def screenshot_problems(path):
    rows, size = png_pixels(path)
    colours, white, total = set(), 0, 0
    for line in rows[::4]:
        for x in range(0, len(line), size * 4):
            pixel = line[x:x + 3]
            colours.add(pixel)
            white += pixel == b"\xff\xff\xff"
            total += 1
    problems = []
    if len(colours) < 50:
        problems.append("the screenshot has %d colours only" % len(colours))
    if white > total / 2:
        problems.append("the screenshot is %d%% white" % (100 * white // total))
    return problems


def main():
    palbrex, gen_surfdat, out = sys.argv[1:4]
    years = int(sys.argv[4]) if len(sys.argv) > 4 else 10
    os.makedirs(out, exist_ok=True)
    network = os.path.join(out, "network.dat")
    make_network(gen_surfdat, network, years=years, stations=20, seed=7)
    page = os.path.join(out, "page.html")
    # Run where the file is, so that the page names it alone.
    for args, name in [(["--format=html"], page), (["--by=month", "--format=csv"], os.path.join(out, "rows.csv"))]:
        with open(name, "w") as f:
            subprocess.run([os.path.abspath(palbrex), "--report"] + args + ["network.dat"], stdout=f, check=True,
                           cwd=out)
    shot = os.path.join(out, "page.png")
    browser(page, "--screenshot=" + shot)
    dom = browser(page, "--dump-dom")
    with open(os.path.join(out, "dom.html"), "w") as f:
        f.write(dom)
    with open(os.path.join(out, "rows.csv")) as f:
        problems = screenshot_problems(shot) + page_problems(dom, f.read())
    for p in problems:
        print("check_html_page.py: " + p)
    if not problems:
        print("check_html_page.py: the page of %d years of 20 stations holds every figure; screenshot %s"
              % (years, shot))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
