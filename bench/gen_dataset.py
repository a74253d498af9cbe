#!/usr/bin/env python3
"""Writes a deterministic folder tree for benchmarking duplicate search.

The tree mixes what makes duplicate search hard: many files that share their size, true
duplicate groups of 2..5 copies, same-size near-copies that differ in one byte (at the start,
the middle or the end), same-size families sharing 64 KiB headers and footers, empty files,
hidden files and folders, hard links, symbolic links, odd file names and a few large files.

Everything is derived from the seed, so two runs with the same scale and seed produce the same
names, bytes and modification times. The expected duplicate groups are computed from the model
that wrote the files, not by reading them back.

Usage: gen_dataset.py --scale small|medium [--seed N] [--force] [--dry-run]
                      [--summary-json FILE] [--verify] DIR
"""

from __future__ import annotations

import argparse
import hashlib
import json
import math
import os
import random
import shutil
import stat
import sys
import time
from dataclasses import dataclass, field

KIB = 1024
MIB = 1024 * KIB
HEADER = 64 * KIB
POOL_SIZE = 64 * MIB
CHUNK = 4 * MIB
MARKER = b".mc-bench-dataset"
DEFAULT_SEED = 20240521

# Every file's bytes come from "streams": a stream is an 8-byte stamp unique to its key followed
# by the random pool read cyclically from an offset derived from the key. Distinct keys therefore
# always give distinct bytes (for lengths >= 8), and equal keys always give equal bytes.


def mix64(x: int) -> int:
    """A bijection on 64-bit integers, so distinct keys keep distinct stamps."""
    x = (x + 0x9E3779B97F4A7C15) & 0xFFFFFFFFFFFFFFFF
    x = ((x ^ (x >> 30)) * 0xBF58476D1CE4E5B9) & 0xFFFFFFFFFFFFFFFF
    x = ((x ^ (x >> 27)) * 0x94D049BB133111EB) & 0xFFFFFFFFFFFFFFFF
    return x ^ (x >> 31)


@dataclass(frozen=True)
class Scale:
    folders: int
    unique: int
    dup_groups: int
    near_families: int
    header_families: int
    empty: int
    hardlinked_unique: int
    hardlinked_dups: int
    big: tuple  # ((size, kind), ...): kind "dup", "unique", "near-end", "near-middle"
    band_weights: tuple  # probability of small / medium / large band for unique files
    dup_band_weights: tuple


SCALES = {
    "small": Scale(
        folders=90,
        unique=2600,
        dup_groups=170,
        near_families=30,
        header_families=12,
        empty=15,
        hardlinked_unique=6,
        hardlinked_dups=6,
        big=((6 * MIB + 12345, "dup"), (5 * MIB + 777777, "near-end")),
        band_weights=(0.968, 0.03, 0.002),
        dup_band_weights=(0.94, 0.055, 0.005),
    ),
    "medium": Scale(
        folders=2600,
        unique=82000,
        dup_groups=5000,
        near_families=700,
        header_families=250,
        empty=400,
        hardlinked_unique=150,
        hardlinked_dups=150,
        big=(
            (5 * MIB + 524288, "dup"),
            (6 * MIB + 1000, "dup"),
            (7 * MIB + 333, "unique"),
            (8 * MIB + 4096, "near-end"),
            (11 * MIB + 5, "dup"),
            (24 * MIB + 1234, "unique"),
            (40 * MIB + 4321, "dup"),
            (57 * MIB + 77, "near-middle"),
        ),
        band_weights=(0.974, 0.025, 0.001),
        dup_band_weights=(0.947, 0.05, 0.003),
    ),
}


@dataclass
class Content:
    """What a file holds: segments (key, length) one after another, then single-byte patches."""

    size: int
    segments: tuple = ()
    patches: tuple = ()  # ((position, byte value), ...)
    literal: bytes | None = None

    def signature(self):
        if self.literal is not None:
            return ("lit", self.literal)
        return (self.size, self.segments, self.patches)


@dataclass
class Inode:
    content: Content
    paths: list = field(default_factory=list)
    mtime: int = 0


class Pool:
    def __init__(self, seed: int):
        self.data = hashlib.shake_128(b"mc-bench-pool-%d" % seed).digest(POOL_SIZE)
        self.view = memoryview(self.data)

    def stream_byte(self, key: int, pos: int) -> int:
        stamp = mix64(key).to_bytes(8, "little")
        if pos < 8:
            return stamp[pos]
        off = (mix64(key ^ 0x5A5A5A5A) + pos - 8) % POOL_SIZE
        return self.data[off]

    def fill_stream(self, buf: bytearray, at: int, key: int, start: int, n: int) -> None:
        """Copies bytes [start, start+n) of stream `key` into buf[at:]."""
        if start < 8:
            stamp = mix64(key).to_bytes(8, "little")
            k = min(8 - start, n)
            buf[at : at + k] = stamp[start : start + k]
            at += k
            start += k
            n -= k
        off = (mix64(key ^ 0x5A5A5A5A) + start - 8) % POOL_SIZE
        while n > 0:
            k = min(n, POOL_SIZE - off)
            buf[at : at + k] = self.view[off : off + k]
            at += k
            n -= k
            off = 0


class Writer:
    def __init__(self, pool: Pool):
        self.pool = pool
        self.buf = bytearray(CHUNK)
        self.view = memoryview(self.buf)
        self.bytes_written = 0

    def write(self, path: bytes, c: Content, mtime: int) -> None:
        fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
        try:
            if c.literal is not None:
                os.write(fd, c.literal)
            else:
                self._write_segments(fd, c)
        finally:
            os.close(fd)
        os.utime(path, (mtime, mtime))
        self.bytes_written += c.size

    def _write_segments(self, fd: int, c: Content) -> None:
        # Walk the file in CHUNK-sized windows, filling each window from the segments it spans.
        seg_starts = []
        pos = 0
        for key, length in c.segments:
            seg_starts.append((pos, key, length))
            pos += length
        done = 0
        while done < c.size:
            n = min(CHUNK, c.size - done)
            for sstart, key, length in seg_starts:
                lo = max(done, sstart)
                hi = min(done + n, sstart + length)
                if lo < hi:
                    self.pool.fill_stream(self.buf, lo - done, key, lo - sstart, hi - lo)
            for p, value in c.patches:
                if done <= p < done + n:
                    self.buf[p - done] = value
            mv = self.view[:n]
            while mv:
                w = os.write(fd, mv)
                mv = mv[w:]
            done += n


class Model:
    """Builds the tree in memory: folders, inodes with their paths, symlinks."""

    EXTS = [b".jpg", b".png", b".txt", b".pdf", b".mp3", b".doc", b".bin", b".dat", b".zip",
            b".xml", b".html", b".c", b".h", b".json", b".csv", b".log", b".odt", b".wav"]
    WORDS = [b"report", b"photo", b"IMG", b"track", b"notes", b"backup", b"data", b"invoice",
             b"draft", b"scan", b"holiday", b"summary", b"letter", b"budget", b"song", b"video",
             b"thumb", b"index", b"readme", b"setup", b"export", b"archive", b"plan", b"old"]
    DIR_WORDS = [b"Documents", b"Pictures", b"Music", b"projects", b"src", b"assets", b"2019",
                 b"2020", b"2021", b"2022", b"2023", b"misc", b"work", b"home", b"share", b"lib",
                 b"images", b"albums", b"backup", b"tmp", b"old", b"docs", b"raw", b"export"]

    def __init__(self, scale: Scale, seed: int, pool: Pool):
        self.s = scale
        self.rng = random.Random(seed)
        self.pool = pool
        self.next_key = 1
        self.folders: list[bytes] = [b""]
        self.folder_depth = {b"": 0}
        self.names_in: dict[bytes, set] = {b"": set()}
        self.inodes: list[Inode] = []
        self.symlinks: list[tuple[bytes, bytes]] = []  # (link path, target text)
        self.near_families = 0
        self.header_families = 0
        self.family_positions = {"start": 0, "middle": 0, "end": 0}

    # -- helpers -------------------------------------------------------------------------
    def key(self) -> int:
        k = self.next_key
        self.next_key += 1
        return k

    def mtime(self) -> int:
        return 1420070400 + self.rng.randrange(10 * 365 * 86400)

    def size_in_band(self, band: int) -> int:
        r = self.rng
        lo, hi, exact_p, shift = [(16, 64 * KIB, 0.06, 7), (64 * KIB, MIB, 0.3, 6),
                                  (MIB, 5 * MIB, 0.3, 0)][band]
        s = int(math.exp(r.uniform(math.log(lo), math.log(hi))))
        if r.random() >= exact_p:
            # Coarse sizes make families of same-size files, as real trees have.
            q = (s >> shift) if shift else 64 * KIB
            q = max(q, 1)
            s = max(lo, s // q * q)
        return s

    def pick_band(self, weights) -> int:
        return self.rng.choices((0, 1, 2), weights=weights)[0]

    def build_folders(self) -> None:
        r = self.rng
        for i in range(self.s.folders):
            # Hidden folders rarely get children, so hidden paths stay a small share of the tree.
            while True:
                parent = r.choice(self.folders)
                if self.folder_depth[parent] >= 8:
                    continue
                if parent.rpartition(b"/")[2].startswith(b".") and r.random() < 0.9:
                    continue
                break
            hidden = r.random() < 0.04
            word = r.choice(self.DIR_WORDS)
            if r.random() < 0.05:
                word = word + b" copy"
            name = (b"." if hidden else b"") + word + (b"_%d" % i if r.random() < 0.7 else b"")
            path = parent + b"/" + name if parent else name
            if path in self.folder_depth:
                path += b"_%d" % i
            self.folders.append(path)
            self.folder_depth[path] = self.folder_depth[parent] + 1
            self.names_in[path] = set()

    def new_name(self, folder: bytes, base: bytes | None = None) -> bytes:
        r = self.rng
        used = self.names_in[folder]
        if base is None:
            roll = r.random()
            word = r.choice(self.WORDS)
            if roll < 0.03:
                base = b"." + word + b"rc"
            elif roll < 0.06:
                base = word + b" with spaces %d" % r.randrange(1000) + r.choice(self.EXTS)
            elif roll < 0.07:
                base = "résumé-%d".encode() % r.randrange(1000) + b".txt"
            else:
                base = word + b"_%05d" % r.randrange(100000) + r.choice(self.EXTS)
        name = base
        n = 1
        while name in used:
            n += 1
            stem, dot, ext = base.rpartition(b".")
            name = (stem + b" (%d)." % n + ext) if dot and stem else base + b" (%d)" % n
        used.add(name)
        return name

    def place(self, content: Content, folder: bytes | None = None,
              name: bytes | None = None) -> Inode:
        if folder is None:
            folder = self.rng.choice(self.folders)
        nm = self.new_name(folder, name)
        ino = Inode(content=content, paths=[folder + b"/" + nm if folder else nm],
                    mtime=self.mtime())
        self.inodes.append(ino)
        return ino

    def place_copy(self, of: Inode) -> Inode:
        r = self.rng
        first = of.paths[0]
        folder, _, name = first.rpartition(b"/")
        roll = r.random()
        if roll < 0.6:
            return self.place(of.content, r.choice(self.folders), name)
        if roll < 0.85:
            stem, dot, ext = name.rpartition(b".")
            copy_name = (stem + b" - Copy." + ext) if dot and stem else name + b" - Copy"
            return self.place(of.content, folder, copy_name)
        return self.place(of.content)

    def stream(self, size: int) -> Content:
        return Content(size=size, segments=((self.key(), size),))

    # -- the pieces of the tree ------------------------------------------------------------
    def build(self) -> None:
        s, r = self.s, self.rng
        self.build_folders()

        for _ in range(s.unique):
            self.place(self.stream(self.size_in_band(self.pick_band(s.band_weights))))

        dup_members = []
        for _ in range(s.dup_groups):
            first = self.place(self.stream(self.size_in_band(self.pick_band(s.dup_band_weights))))
            copies = r.choices((2, 3, 4, 5), weights=(55, 25, 12, 8))[0]
            dup_members.append(first)
            for _ in range(copies - 1):
                dup_members.append(self.place_copy(first))

        for _ in range(s.near_families):
            size = max(64, self.size_in_band(self.pick_band((0.85, 0.15, 0.0))))
            where = ("start", "middle", "end")[self.near_families % 3]
            self.near_family(size, where, r.choice((2, 3, 3, 4)), r.random() < 0.25)

        for _ in range(s.header_families):
            size = 2 * HEADER + int(math.exp(r.uniform(math.log(4 * KIB), math.log(MIB))))
            self.header_family(size, r.choice((2, 3, 3, 4)), r.random() < 0.25)

        for _ in range(s.empty):
            self.place(Content(size=0, literal=b""))

        # Tiny duplicates whose whole content is a byte or two, beside tiny non-duplicates.
        for lit, n in ((b"a", 3), (b"b", 1), (b"\n", 1), (b"ok", 2), (b"no", 1)):
            folder = r.choice(self.folders)
            for _ in range(n):
                self.place(Content(size=len(lit), literal=lit), folder)

        for size, kind in s.big:
            if kind == "dup":
                first = self.place(self.stream(size))
                self.place_copy(first)
            elif kind == "unique":
                self.place(self.stream(size))
            else:
                self.near_family(size, kind.split("-")[1], 2, False, count=False)

        # Odd names: a name that is not valid UTF-8, a duplicate holding one.
        folder = r.choice(self.folders)
        self.place(self.stream(3000), folder, b"latin1-caf\xe9.txt")
        odd = self.place(self.stream(4096 + 123), folder, b"bad-\xff\xfe-name.bin")
        self.place(odd.content, r.choice(self.folders), b"bad-\xff\xfe-name.bin")

        # Hard links: extra names for files with no other copy (never a duplicate group) and
        # for members of duplicate groups (the group stays one group).
        candidates = [i for i in self.inodes if i.content.size > 0 and len(i.paths) == 1]
        singles = [i for i in candidates if i.content.literal is None]
        by_sig = {}
        for ino in self.inodes:
            by_sig.setdefault(ino.content.signature(), []).append(ino)
        lonely = [i for i in singles if len(by_sig[i.content.signature()]) == 1]
        for ino in r.sample(lonely, min(s.hardlinked_unique, len(lonely))):
            for _ in range(r.choice((1, 1, 2))):
                self.add_link(ino)
        for ino in r.sample(dup_members, min(s.hardlinked_dups, len(dup_members))):
            self.add_link(ino)

        # Symbolic links: one to a file that has no copy (following it would invent a group),
        # one to a folder holding duplicates (following it would list them twice).
        lonely = [i for i in lonely if len(i.paths) == 1]
        target = lonely[0]
        link_folder = r.choice(self.folders)
        self.symlinks.append((self.join(link_folder, self.new_name(link_folder, b"link-to-file")),
                              b"/".join([b".."] * self.depth(link_folder) + [target.paths[0]])))
        folder = next(m.paths[0].rpartition(b"/")[0] for m in dup_members if b"/" in m.paths[0])
        self.symlinks.append((self.new_name(b"", b"link-to-folder"), folder))

    def add_link(self, ino: Inode) -> None:
        folder = self.rng.choice(self.folders)
        name = ino.paths[0].rpartition(b"/")[2]
        ino.paths.append(self.join(folder, self.new_name(folder, b"hl-" + name)))

    @staticmethod
    def join(folder: bytes, name: bytes) -> bytes:
        return folder + b"/" + name if folder else name

    def depth(self, folder: bytes) -> int:
        return self.folder_depth[folder]

    def near_family(self, size: int, where: str, members: int, with_copy: bool,
                    count: bool = True) -> None:
        key = self.key()
        pos = {"start": 0, "middle": size // 2, "end": size - 1}[where]
        base = self.pool.stream_byte(key, pos)
        folder = self.rng.choice(self.folders)
        first = None
        for m in range(members):
            patches = () if m == 0 else ((pos, base ^ m),)
            ino = self.place(Content(size=size, segments=((key, size),), patches=patches), folder)
            first = first or ino
        if with_copy:
            self.place_copy(first)
        if count:
            self.near_families += 1
        self.family_positions[where] += 1

    def header_family(self, size: int, members: int, with_copy: bool) -> None:
        head, foot = self.key(), self.key()
        middle = size - 2 * HEADER
        folder = self.rng.choice(self.folders)
        first = None
        for _ in range(members):
            segs = ((head, HEADER), (self.key(), middle), (foot, HEADER))
            ino = self.place(Content(size=size, segments=segs), folder)
            first = first or ino
        if with_copy:
            self.place_copy(first)
        self.header_families += 1


def is_hidden(path: bytes) -> bool:
    return any(part.startswith(b".") for part in path.split(b"/"))


def summarize(model: Model) -> dict:
    paths = sum(len(i.paths) for i in model.inodes) + 1  # + the marker file
    by_sig: dict = {}
    by_size: dict = {}
    for ino in model.inodes:
        if ino.content.size == 0:
            continue
        by_sig.setdefault(ino.content.signature(), []).append(ino)
        by_size[ino.content.size] = by_size.get(ino.content.size, 0) + 1
    groups = [g for g in by_sig.values() if len(g) >= 2]
    visible_groups = 0
    visible_files = 0
    for g in groups:
        seen = [i for i in g if any(not is_hidden(p) for p in i.paths)]
        if len(seen) >= 2:
            visible_groups += 1
            visible_files += len(seen)
    return {
        "folders": len(model.folders) - 1,
        "hidden_folders": sum(1 for f in model.folders[1:] if f.rpartition(b"/")[2].startswith(b".")),
        "files": paths,
        "inodes": len(model.inodes) + 1,
        "hidden_paths": sum(1 for i in model.inodes for p in i.paths if is_hidden(p)) + 1,
        "bytes": sum(i.content.size * len(i.paths) for i in model.inodes),
        "inode_bytes": sum(i.content.size for i in model.inodes),
        "empty_files": sum(1 for i in model.inodes if i.content.size == 0) + 1,
        "symlinks": len(model.symlinks),
        "hardlink_sets": sum(1 for i in model.inodes if len(i.paths) > 1),
        "hardlink_extra_paths": sum(len(i.paths) - 1 for i in model.inodes),
        "files_sharing_size": sum(1 for i in model.inodes
                                  if i.content.size > 0 and by_size[i.content.size] > 1),
        "expected_groups": len(groups),
        "expected_group_files": sum(len(g) for g in groups),
        "expected_groups_without_hidden": visible_groups,
        "expected_group_files_without_hidden": visible_files,
        "duplicate_bytes": sum(g[0].content.size * (len(g) - 1) for g in groups),
        "near_copy_families": model.near_families,
        "near_copy_positions": model.family_positions,
        "header_footer_families": model.header_families,
        "files_over_5mib": sum(1 for i in model.inodes if i.content.size > 5 * MIB),
        "files_over_20mib": sum(1 for i in model.inodes if i.content.size > 20 * MIB),
    }


def write_tree(model: Model, root: bytes, pool: Pool) -> None:
    os.makedirs(root, exist_ok=True)
    open(os.path.join(root, MARKER), "wb").close()
    for f in model.folders[1:]:
        os.makedirs(os.path.join(root, f), exist_ok=True)
    writer = Writer(pool)
    for ino in model.inodes:
        first = os.path.join(root, ino.paths[0])
        writer.write(first, ino.content, ino.mtime)
        for extra in ino.paths[1:]:
            os.link(first, os.path.join(root, extra))
    for link, target in model.symlinks:
        os.symlink(target, os.path.join(root, link))
        os.utime(os.path.join(root, link), (1420070400, 1420070400), follow_symlinks=False)
    os.utime(os.path.join(root, MARKER), (1420070400, 1420070400))
    # Folder times last: writing into a folder moves its time.
    for f in reversed(model.folders):
        t = 1420070400 + (mix64(len(f)) % (10 * 365 * 86400))
        os.utime(os.path.join(root, f) if f else root, (t, t))


def verify(root: bytes) -> tuple[int, int]:
    """Counts duplicate groups by reading the tree back (one path per inode, no symlinks)."""
    by_size: dict = {}
    seen = set()
    for dirpath, dirnames, filenames in os.walk(root):
        for name in filenames:
            p = os.path.join(dirpath, name)
            st = os.lstat(p)
            if not stat.S_ISREG(st.st_mode) or st.st_size == 0:
                continue
            if (st.st_dev, st.st_ino) in seen:
                continue
            seen.add((st.st_dev, st.st_ino))
            by_size.setdefault(st.st_size, []).append(p)
    groups = files = 0
    for size, ps in by_size.items():
        if len(ps) < 2:
            continue
        digests: dict = {}
        for p in ps:
            h = hashlib.blake2b()
            with open(p, "rb") as f:
                while chunk := f.read(CHUNK):
                    h.update(chunk)
            digests.setdefault(h.digest(), []).append(p)
        for g in digests.values():
            if len(g) >= 2:
                groups += 1
                files += len(g)
    return groups, files


def human(n: int) -> str:
    for unit in ("B", "KiB", "MiB", "GiB"):
        if n < 1024 or unit == "GiB":
            return f"{n:.1f} {unit}" if unit != "B" else f"{n} B"
        n /= 1024
    return str(n)


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("dir", help="folder to create (must not exist, or hold an earlier dataset)")
    ap.add_argument("--scale", choices=sorted(SCALES), default="small")
    ap.add_argument("--seed", type=int, default=DEFAULT_SEED)
    ap.add_argument("--force", action="store_true",
                    help="replace the folder if it holds a dataset written by this program")
    ap.add_argument("--dry-run", action="store_true", help="print the summary, write nothing")
    ap.add_argument("--summary-json", help="also write the summary as JSON to this file")
    ap.add_argument("--verify", action="store_true",
                    help="read the tree back and check the expected duplicate groups")
    args = ap.parse_args()

    root = os.fsencode(os.path.abspath(args.dir))
    if not args.dry_run and os.path.lexists(root):
        if os.path.isdir(root) and not os.listdir(root):
            pass
        elif args.force and os.path.exists(os.path.join(root, MARKER)):
            shutil.rmtree(root)
        else:
            print(f"gen_dataset: {args.dir} exists; pass --force to replace an earlier dataset "
                  "(only folders holding the dataset marker are removed)", file=sys.stderr)
            return 2

    t0 = time.monotonic()
    pool = Pool(args.seed)
    model = Model(SCALES[args.scale], args.seed, pool)
    model.build()
    summary = summarize(model)
    summary.update(scale=args.scale, seed=args.seed, dir=args.dir)
    if not args.dry_run:
        write_tree(model, root, pool)
    elapsed = time.monotonic() - t0

    s = summary
    print(f"dataset {args.dir}  (scale {args.scale}, seed {args.seed})")
    print(f"  folders                 {s['folders']:>10}  ({s['hidden_folders']} hidden)")
    print(f"  regular files (paths)   {s['files']:>10}  ({s['inodes']} inodes, "
          f"{s['hidden_paths']} paths hidden)")
    print(f"  bytes                   {s['bytes']:>10}  ({human(s['bytes'])}; "
          f"{human(s['inode_bytes'])} in distinct inodes)")
    print(f"  empty files             {s['empty_files']:>10}")
    print(f"  hard-link sets          {s['hardlink_sets']:>10}  "
          f"({s['hardlink_extra_paths']} extra paths)")
    print(f"  symbolic links          {s['symlinks']:>10}  (one to a file, one to a folder)")
    print(f"  files > 5 MiB / > 20 MiB {s['files_over_5mib']:>9} / {s['files_over_20mib']}")
    print(f"  non-empty inodes sharing their size  {s['files_sharing_size']}")
    print(f"  near-copy families      {s['near_copy_families']:>10}  "
          f"(one byte differs; by position incl. large files: {s['near_copy_positions']})")
    print(f"  header/footer families  {s['header_footer_families']:>10}  (64 KiB shared at both ends)")
    print(f"  expected duplicate groups (non-empty, hard-link set once, no symlinks): "
          f"{s['expected_groups']}  ({s['expected_group_files']} files, "
          f"{human(s['duplicate_bytes'])} redundant)")
    print(f"  ... when hidden files and folders are skipped: "
          f"{s['expected_groups_without_hidden']}  ({s['expected_group_files_without_hidden']} files)")
    if not args.dry_run:
        print(f"  written in {elapsed:.1f} s ({s['bytes'] / MIB / max(elapsed, 1e-9):.0f} MiB/s)")
    if args.summary_json:
        with open(args.summary_json, "w") as f:
            json.dump(summary, f, indent=2)
            f.write("\n")
    if args.verify and not args.dry_run:
        groups, files = verify(root)
        ok = (groups, files) == (s["expected_groups"], s["expected_group_files"])
        print(f"  verify: read back {groups} groups, {files} files -> {'OK' if ok else 'MISMATCH'}")
        if not ok:
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
