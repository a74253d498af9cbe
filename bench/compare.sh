#!/usr/bin/env bash
# Times mirrorcull-cli against the duplicate finders that Debian ships, on one folder tree, with
# a warm page cache, and prints a markdown table (see bench/README.md).
#
# Usage: bench/compare.sh DATASET_DIR [--runs N] [--no-build] [--no-install] [--no-reference]
#                         [--skip-hidden] [--rmlint-default] [--keep]
# Environment:
#   MC_BUILD_DIR  build folder (default: <repo>/build)
#   MC_CLI        the binary to time (default: $MC_BUILD_DIR/bin/mirrorcull-cli)
#   MC_ARGS       extra options for "mirrorcull-cli search" (word-split), e.g. "--min-size 1K"
set -euo pipefail

usage() {
  sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'
  exit "${1:-2}"
}

repo="$(cd "$(dirname "$0")/.." && pwd)"
dataset=""
runs=3
build=1
install=1
reference=1
skip_hidden=0
keep=0
rmlint_default=0
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) [ $# -ge 2 ] || usage; runs="$2"; shift 2 ;;
    --runs=*) runs="${1#--runs=}"; shift ;;
    --no-build) build=0; shift ;;
    --no-install) install=0; shift ;;
    --no-reference) reference=0; shift ;;
    --skip-hidden) skip_hidden=1; shift ;;
    --keep) keep=1; shift ;;
    --rmlint-default) rmlint_default=1; shift ;;
    -h|--help) usage 0 ;;
    -*) echo "compare.sh: unknown option $1" >&2; usage ;;
    *) [ -z "$dataset" ] || usage; dataset="$1"; shift ;;
  esac
done
[ -n "$dataset" ] || usage
[ -d "$dataset" ] || { echo "compare.sh: $dataset is not a folder" >&2; exit 2; }
case "$runs" in ''|*[!0-9]*|0) echo "compare.sh: --runs needs a positive number" >&2; exit 2 ;; esac
dataset="$(cd "$dataset" && pwd)"
build_dir="${MC_BUILD_DIR:-$repo/build}"
mc_cli="${MC_CLI:-$build_dir/bin/mirrorcull-cli}"
read -r -a mc_args <<< "${MC_ARGS:-}"

say() { printf '%s\n' "$*" >&2; }

# ---- tools -----------------------------------------------------------------------------------
if [ "$install" = 1 ]; then
  missing=()
  for pair in fdupes:fdupes jdupes:jdupes rdfind:rdfind rmlint:rmlint hyperfine:hyperfine \
              /usr/bin/time:time cc:gcc; do
    command -v "${pair%%:*}" >/dev/null 2>&1 || missing+=("${pair#*:}")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    say "installing: ${missing[*]}"
    if [ "$(id -u)" != 0 ]; then
      say "compare.sh: need root to install ${missing[*]} (or install them, then pass --no-install)"
      exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y -qq "${missing[@]}" >/dev/null ||
      { apt-get update -qq && apt-get install -y -qq "${missing[@]}" >/dev/null; }
  fi
fi
for tool in fdupes jdupes rdfind rmlint hyperfine /usr/bin/time cc python3; do
  command -v "$tool" >/dev/null 2>&1 || { say "compare.sh: $tool is missing"; exit 1; }
done

if [ "$build" = 1 ]; then
  say "building mirrorcull-cli (Release) in $build_dir"
  if ! { cmake -S "$repo" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null &&
         cmake --build "$build_dir" -j2 --target mirrorcull-cli >/dev/null; }; then
    say "compare.sh: the build failed; mirrorcull is left out unless $mc_cli exists"
  fi
fi
have_mc=0
if [ -x "$mc_cli" ] && "$mc_cli" search --help >/dev/null 2>&1; then
  have_mc=1
else
  say "compare.sh: $mc_cli is missing or has no 'search' command yet: mirrorcull is skipped"
fi

work="$(mktemp -d /tmp/mc-compare.XXXXXX)"
if [ "$keep" = 1 ]; then
  say "raw outputs kept in $work"
else
  trap 'rm -rf "$work"' EXIT
fi

# ---- helper for lists, counting and the table ---------------------------------------------------
cat > "$work/helper.py" <<'PY'
import hashlib, json, os, stat, sys

def is_hidden(path, root):
    rel = os.path.relpath(path, root)
    return any(p.startswith(b".") for p in rel.split(b"/"))

def walk(root):
    """(size, dev, ino, path) of regular files, symlinks not followed, one path per inode."""
    seen = set()
    for dirpath, dirnames, filenames in os.walk(root):
        for name in filenames:
            p = os.path.join(dirpath, name)
            try:
                st = os.lstat(p)
            except OSError:
                continue
            if stat.S_ISREG(st.st_mode) and (st.st_dev, st.st_ino) not in seen:
                seen.add((st.st_dev, st.st_ino))
                yield st.st_size, p

def make_list(root, out):
    by_size = {}
    for size, p in walk(root):
        if size > 0:
            by_size.setdefault(size, []).append(p)
    paths = [p for ps in by_size.values() if len(ps) > 1 for p in ps]
    with open(out, "wb") as f:
        for p in paths:
            f.write(p + b"\0")
    print(len(paths), sum(os.lstat(p).st_size for p in paths))

def digest(p, limit=None):
    h = hashlib.blake2b(digest_size=20)
    with open(p, "rb") as f:
        if limit:
            h.update(f.read(limit))
        else:
            while chunk := f.read(1 << 20):
                h.update(chunk)
    return h.digest()

def reference(root):
    """Expected groups: non-empty files, symlinks not followed, each hard-link set once; printed
    for the whole tree and for a search that skips hidden files and folders."""
    inodes = {}  # (dev, ino) -> [size, path, reachable without passing a hidden name]
    for dirpath, dirnames, filenames in os.walk(root):
        for name in filenames:
            p = os.path.join(dirpath, name)
            st = os.lstat(p)
            if stat.S_ISREG(st.st_mode) and st.st_size > 0:
                entry = inodes.setdefault((st.st_dev, st.st_ino), [st.st_size, p, False])
                entry[2] = entry[2] or not is_hidden(p, root)
    by_size = {}
    for size, p, visible in inodes.values():
        by_size.setdefault(size, []).append((p, visible))
    totals = [0, 0, 0, 0]
    for size, members in by_size.items():
        if len(members) < 2:
            continue
        by_head = {}
        for m in members:
            by_head.setdefault(digest(m[0], 4096), []).append(m)
        for same_head in by_head.values():
            if len(same_head) < 2:
                continue
            if size <= 4096:
                classes = [same_head]
            else:
                by_all = {}
                for m in same_head:
                    by_all.setdefault(digest(m[0]), []).append(m)
                classes = by_all.values()
            for g in classes:
                seen = sum(1 for m in g if m[1])
                if len(g) > 1:
                    totals[0] += 1
                    totals[1] += len(g)
                if seen > 1:
                    totals[2] += 1
                    totals[3] += seen
    print(*totals)

def count(fmt, path):
    """Prints 'groups files' found in one tool's output."""
    data = open(path, "rb").read() if os.path.exists(path) else b""
    if fmt == "blocks":
        groups = files = 0
        inside = False
        for line in data.split(b"\n"):
            if line.strip():
                files += 1
                groups += not inside
                inside = True
            else:
                inside = False
    elif fmt == "rdfind":
        lines = [l for l in data.split(b"\n") if l.startswith(b"DUPTYPE_")]
        groups = sum(1 for l in lines if l.startswith(b"DUPTYPE_FIRST_OCCURRENCE"))
        files = len(lines)
    elif fmt == "rmlint":
        items = json.loads(data.decode("utf-8", "surrogateescape")) if data else []
        dups = [x for x in items if x.get("type") == "duplicate_file"]
        # Members of one group come one after another, each group led by its original.
        groups = sum(1 for x in dups if x.get("is_original"))
        files = len(dups)
    else:
        raise SystemExit("unknown format " + fmt)
    print(groups, files)

def table(results_path, mc_name):
    rows = [line.rstrip("\n").split("\t") for line in open(results_path)]
    medians = {r[0]: float(r[2]) for r in rows if r[2] not in ("", "-")}
    base = medians.get(mc_name)
    print("| tool | median wall s | ratio to mirrorcull | peak RSS MB | groups | files in groups |")
    print("|---|---:|---:|---:|---:|---:|")
    for name, kind, median, rss, groups, files, note in rows:
        if median in ("", "-"):
            wall = ratio = "—"
        else:
            wall = f"{float(median):.3f}"
            ratio = f"{float(median) / base:.2f}" if base else "—"
        mb = f"{int(rss) / 1024:.1f}" if rss not in ("", "-") else "—"
        label = f"{name} ({note})" if note else name
        if kind == "baseline":
            label = "baseline: " + label
        print(f"| {label} | {wall} | {ratio} | {mb} | {groups or '—'} | {files or '—'} |")

if __name__ == "__main__":
    cmd = sys.argv[1]
    if cmd == "list":
        make_list(os.fsencode(sys.argv[2]), sys.argv[3])
    elif cmd == "reference":
        reference(os.fsencode(sys.argv[2]))
    elif cmd == "count":
        count(sys.argv[2], sys.argv[3])
    elif cmd == "table":
        table(sys.argv[2], sys.argv[3])
    elif cmd == "median":
        print(json.loads(open(sys.argv[2], "rb").read().decode("utf-8", "replace"))["results"][0]["median"])
PY
helper() { python3 "$work/helper.py" "$@"; }

# ---- what is timed -----------------------------------------------------------------------------
cc -O2 -pthread -o "$work/readall" "$repo/bench/readall.c"
say "listing files that share their size"
read -r list_files list_bytes < <(helper list "$dataset" "$work/readall.list")

# Every tool searches hidden files and folders unless --skip-hidden; rdfind has no way to skip them.
hidden_mc=(--hidden); hidden_fdupes=(); hidden_jdupes=(); hidden_rmlint=(--hidden)
if [ "$skip_hidden" = 1 ]; then
  hidden_mc=(); hidden_fdupes=(-A); hidden_jdupes=(-A); hidden_rmlint=()
fi

# name | kind | output format | output file | command...
declare -a names=() kinds=() formats=() outputs=() notes=()
declare -A cmds=()
add() {
  local name="$1" kind="$2" format="$3" output="$4" note="$5"; shift 5
  names+=("$name"); kinds+=("$kind"); formats+=("$format"); outputs+=("$output"); notes+=("$note")
  cmds["$name"]="$(printf '%q ' "$@")"
}
add "find -printf" baseline none "" "walk + stat" find "$dataset" -type f -printf '%s %T@\n'
add "readall" baseline none "" "$list_files files, $((list_bytes / 1048576)) MiB" \
  "$work/readall" "$work/readall.list"
add "readall -j2" baseline none "" "2 threads" "$work/readall" -j 2 "$work/readall.list"
if [ "$have_mc" = 1 ]; then
  add "mirrorcull" tool blocks stdout "${MC_ARGS:-}" \
    "$mc_cli" search --quiet "${hidden_mc[@]}" "${mc_args[@]}" "$dataset"
fi
add "fdupes" tool blocks stdout "" fdupes -r -n -q "${hidden_fdupes[@]}" "$dataset"
add "jdupes" tool blocks stdout "" jdupes -r -q "${hidden_jdupes[@]}" "$dataset"
add "rdfind" tool rdfind "$work/rdfind-result.txt" "" \
  rdfind -dryrun true -outputname "$work/rdfind-result.txt" "$dataset"
# rmlint's default extent lookup syncs every file it opens; on a virtual disk that reports itself
# rotational this costs ~1.5 ms a file and dwarfs the search, so it is timed without it.
add "rmlint" tool rmlint "$work/rmlint-result.json" "--without-fiemap" \
  rmlint -T df -L -F --without-fiemap "${hidden_rmlint[@]}" -o "json:$work/rmlint-result.json" \
  "$dataset"
if [ "$rmlint_default" = 1 ]; then
  add "rmlint default" tool rmlint "$work/rmlint-default.json" "extent lookup on" \
    rmlint -T df -L -F "${hidden_rmlint[@]}" -o "json:$work/rmlint-default.json" "$dataset"
fi

results="$work/results.tsv"
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
: > "$results"
for i in "${!names[@]}"; do
  name="${names[$i]}"
  slug="${name//[^a-zA-Z0-9]/_}"
  say "timing $name: ${cmds[$name]}"
  median="-"
  if (cd "$work" && hyperfine -N --style none --output null --warmup 1 --runs "$runs" \
        --export-json "$work/$slug.hyperfine.json" "${cmds[$name]}" >/dev/null 2>"$work/$slug.hyperfine"); then
    median="$(helper median "$work/$slug.hyperfine.json")"
  else
    say "  $name failed: $(tail -n 3 "$work/$slug.hyperfine")"
  fi
  rss="-"; groups=""; files=""
  if [ "${kinds[$i]}" = tool ]; then
    # One more run under /usr/bin/time: its peak RSS, and its output gives the groups.
    out="$work/$slug.out"
    eval "set -- ${cmds[$name]}"
    if (cd "$work" && /usr/bin/time -v -o "$work/$slug.time" "$@" >"$out" 2>"$work/$slug.err"); then :; else
      say "  $name exited with $? in the counting run"
    fi
    rss="$(sed -n 's/.*Maximum resident set size (kbytes): *//p' "$work/$slug.time")"
    [ "${outputs[$i]}" = stdout ] || out="${outputs[$i]}"
    read -r groups files < <(helper count "${formats[$i]}" "$out")
  fi
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "${kinds[$i]}" "$median" "${rss:--}" \
    "$groups" "$files" "${notes[$i]}" >> "$results"
done

# ---- report ------------------------------------------------------------------------------------
read -r all_files all_bytes < <(find "$dataset" -type f -printf '%s\n' |
  awk '{n++; b+=$1} END {printf "%d %.0f\n", n, b}')
echo "## Duplicate search on $dataset"
echo
echo "$all_files files, $((all_bytes / 1048576)) MiB; $list_files non-empty files share their size" \
     "($((list_bytes / 1048576)) MiB). Warm cache, 1 warm-up run, median of $runs runs; peak RSS" \
     "and groups from one more run. Ratio = tool / mirrorcull."
echo
echo "Load average before / after: $load_before / $(cut -d' ' -f1-3 /proc/loadavg)" \
     "(other work on the machine skews every number)."
echo "Versions: $(fdupes --version | head -n1); $(jdupes --version | head -n1 | cut -d' ' -f1-2);" \
     "$(rdfind -v | sed 's/.*version/rdfind/'); rmlint $(rmlint --version 2>&1 | head -n1 |
     sed 's/^version //; s/ .*//'); $(hyperfine --version)."
echo
helper table "$results" mirrorcull
if [ "$reference" = 1 ]; then
  say "counting expected groups (reading the tree once)"
  read -r ref_groups ref_files vis_groups vis_files < <(helper reference "$dataset")
  echo
  echo "Expected (non-empty files, symlinks not followed, one path per hard-link set):" \
       "$ref_groups groups / $ref_files files; with hidden files and folders skipped:" \
       "$vis_groups groups / $vis_files files."
fi
if [ "$skip_hidden" = 1 ]; then
  echo
  echo "Hidden files and folders skipped (mirrorcull's default, fdupes -A, jdupes -A, rmlint's" \
       "default); rdfind cannot skip them."
fi
if [ "$have_mc" = 1 ]; then
  echo
  echo "mirrorcull phase timings (one run, --timings):"
  echo
  echo '```'
  { "$mc_cli" search --quiet --timings "${hidden_mc[@]}" "${mc_args[@]}" "$dataset" >/dev/null ||
      true; } 2>&1
  echo '```'
else
  echo
  echo "mirrorcull: not measured ($mc_cli missing or without 'search')."
fi
