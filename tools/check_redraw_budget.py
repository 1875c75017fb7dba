#!/usr/bin/env python3
"""The redraw budgets, in instructions as callgrind counts them.

Runs the redraw benchmark's music page (four voices of beamed eighths with
lyrics) as the first page of a score of 16 lines and of one of 1982 lines,
and fails when a whole-page redraw or a three-column redraw costs more than
its budget, or when the long score's redraw costs more than the short one's
by more than the allowed share: a redraw costs what the page shows, not what
the score holds. So does a scroll step onto lines not shown before: the
step on the long score may cost no more than the allowed share over the
same step on the short one. The three-column redraw of a page with small
notes (voice 3) keeps the band's budget too, and so does the three-column
redraw after a syllable of the lyrics is given another character (a session
that has drawn that character before), the edit made in each of the bands
the unchanged redraws are measured on, and so does the three-column redraw
after a note of a beamed group is moved a row, in each of those bands, on
the short score and the long one alike: what an edit makes a redraw work
out again is what it changed. On a page of chords with signs and accents
in every column, a whole redraw after a note of one chord moved (its line's
room on the page worked out again) may cost no more than the allowed share
over a whole redraw of the page unchanged. Exits 77 (skipped) where valgrind is not
installed.
"""
import argparse
import json
import shutil
import subprocess
import sys


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bench")
    ap.add_argument("--whole", type=float, required=True, help="budget of a whole-page redraw")
    ap.add_argument("--band", type=float, required=True, help="budget of a three-column redraw")
    ap.add_argument("--flat", type=float, default=1.05, help="long score against short, at most")
    ap.add_argument("--edited", type=float, default=1.5,
                    help="whole redraw after an edit against unchanged, on the page of signed chords, at most")
    a = ap.parse_args()
    if not shutil.which("valgrind"):
        print("valgrind is not installed: no instructions to count")
        return 77
    run = subprocess.run(
        [a.bench, "--benchmark_filter=^((BM_MusicPage(WholeRedraw|ThreeColumnRedraw)|BM_ScrollStepOntoFreshLines)/(15|1981)|BM_MusicPageWithSmallNotesThreeColumnRedraw|BM_MusicPageThreeColumnRedrawAfterEditInEachBand"
         "|BM_MusicPageThreeColumnRedrawAfterMovedNoteInEachBand/(15|1981)"
         "|BM_SignedChordPageWholeRedraw(AfterMovedNote)?)$",
         "--benchmark_min_time=0.01", "--benchmark_format=json"],
        capture_output=True, text=True)
    if run.returncode != 0:
        print(run.stderr)
        return 1
    counts = {b["name"]: b.get("instructions", 0) for b in json.loads(run.stdout)["benchmarks"]}
    failed = False
    for kind, budget in (("WholeRedraw", a.whole), ("ThreeColumnRedraw", a.band)):
        short = counts.get(f"BM_MusicPage{kind}/15", 0)
        long_ = counts.get(f"BM_MusicPage{kind}/1981", 0)
        if short <= 0 or long_ <= 0:
            print(f"{kind}: no count ({counts})")
            failed = True
            continue
        print(f"{kind}: {short / 1e6:.3f} M (16 lines), {long_ / 1e6:.3f} M (1982 lines); "
              f"budget {budget / 1e6:.3f} M, long/short {long_ / short:.3f} (at most {a.flat})")
        if max(short, long_) > budget or long_ / short > a.flat:
            failed = True
    short = counts.get("BM_ScrollStepOntoFreshLines/15", 0)
    long_ = counts.get("BM_ScrollStepOntoFreshLines/1981", 0)
    if short <= 0 or long_ <= 0:
        print(f"ScrollStepOntoFreshLines: no count ({counts})")
        failed = True
    else:
        print(f"ScrollStepOntoFreshLines: {short / 1e6:.3f} M (16 lines), {long_ / 1e6:.3f} M (1982 lines); "
              f"long/short {long_ / short:.3f} (at most {a.flat})")
        if long_ / short > a.flat:
            failed = True
    small = counts.get("BM_MusicPageWithSmallNotesThreeColumnRedraw", 0)
    print(f"ThreeColumnRedraw with small notes: {small / 1e6:.3f} M; budget {a.band / 1e6:.3f} M")
    if small <= 0 or small > a.band:
        failed = True
    edit = counts.get("BM_MusicPageThreeColumnRedrawAfterEditInEachBand", 0)
    print(f"ThreeColumnRedraw after a lyric edit: {edit / 1e6:.3f} M; budget {a.band / 1e6:.3f} M")
    if edit <= 0 or edit > a.band:
        failed = True
    short = counts.get("BM_MusicPageThreeColumnRedrawAfterMovedNoteInEachBand/15", 0)
    long_ = counts.get("BM_MusicPageThreeColumnRedrawAfterMovedNoteInEachBand/1981", 0)
    if short <= 0 or long_ <= 0:
        print(f"ThreeColumnRedraw after a moved note: no count ({counts})")
        failed = True
    else:
        print(f"ThreeColumnRedraw after a moved note: {short / 1e6:.3f} M (16 lines), {long_ / 1e6:.3f} M "
              f"(1982 lines); budget {a.band / 1e6:.3f} M, long/short {long_ / short:.3f} (at most {a.flat})")
        if max(short, long_) > a.band or long_ / short > a.flat:
            failed = True
    unchanged = counts.get("BM_SignedChordPageWholeRedraw", 0)
    edited = counts.get("BM_SignedChordPageWholeRedrawAfterMovedNote", 0)
    if unchanged <= 0 or edited <= 0:
        print(f"WholeRedraw of signed chords: no count ({counts})")
        failed = True
    else:
        print(f"WholeRedraw of signed chords: {unchanged / 1e6:.3f} M unchanged, {edited / 1e6:.3f} M after a "
              f"moved note; edited/unchanged {edited / unchanged:.3f} (at most {a.edited})")
        if edited / unchanged > a.edited:
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
