#include "midiin/import_cleanup.h"

#include <algorithm>
#include <array>

#include "midiin/import_note_values.h"
#include "model/score_grid.h"
#include "platform/vb.h"

namespace {

// Walks that look at the nodes around one node go at most this far.
constexpr int kMaxNodeSteps = 128;

double D() { return static_cast<double>(MidiDivision); }

// x is taken by value: the caller may pass a link that the insertion changes.
MidiNode InsertAfter(MidiNode x) {
  x->插入为下一节点();
  return x->下节点;
}

MidiNode InsertRestAfter(MidiNode x, int32_t ticks) {
  MidiNode rest = InsertAfter(x);
  rest->标志 = 1;
  rest->类别 = 8;
  rest->时间 = ticks;
  return rest;
}

// Unlinks x; the node before it becomes current, so that the walk's next
// step lands on the node that followed x.
void DeleteAndStepBack(MidiNode x) {
  MidiNode previous = x->上节点;
  x->删除本节点();
  CurrentNode = previous;
}

bool IsNote(const MidiNode& x) { return IsEventNode(x) && x->类别 == 1; }

// What becomes of a silence after a note (ticks each):
// - a note of a note value and a rest of a note value, a sixteenth or
//   longer, are a note and a rest the file wrote (a half and a quarter rest
//   stay so), and stay;
// - a note played a little short of a value (less than a sixteenth) before
//   a rest of a sixteenth or more takes that value, and the rest keeps the
//   remainder (an eighth played 216 ticks before 264 ticks of silence, at
//   480 a quarter, is an eighth and an eighth rest);
// - a silence shorter than a sixteenth that makes a value with the note is
//   the note's release gap and joins it (a 400-tick note and 80 ticks of
//   silence make a quarter);
// - otherwise both stay as they are.
// Answers the ticks the note takes from the silence: 0, some, or all of it.
int64_t GapTaken(int64_t note, int64_t silence) {
  const double sixteenth = D() / 4;
  const bool rest = static_cast<double>(silence) >= sixteenth;
  if (MidiDivision <= 0 || (rest && ExactNoteLength(note) != 0 && ExactNoteLength(silence) != 0)) return 0;
  const int64_t value = NoteValueFrom(note);
  if (value > 0 && static_cast<double>(value - note) < sixteenth &&
      static_cast<double>(silence - (value - note)) >= sixteenth)
    return value - note;
  if (!rest && ExactNoteLength(note + silence) != 0) return silence;
  return 0;
}

bool IsRest(const MidiNode& x) { return IsEventNode(x) && x->类别 == 8; }

// 延长: 1 tied on to the next piece, 2 tied from the piece before, 3 both.
bool TiedOn(uint8_t tie) { return tie == 1 || tie == 3; }
bool TiedFrom(uint8_t tie) { return tie == 2 || tie == 3; }

// Cuts a note in two at first's end: first stays tied from what it was tied
// from and is tied on to second, which goes on to wherever the note went on.
void TieCut(const MidiNode& first, const MidiNode& second) {
  const uint8_t was = first->延长;
  first->延长 = TiedFrom(was) ? 3 : 1;
  second->延长 = TiedOn(was) ? 3 : 2;
}

// A piece of a held note that quantising left without length: the note
// sounds in the pieces around it already, so it becomes a rest of no length
// (removed when the bar walk ends). The pieces tied to it are tied to each
// other, or end where it ended; where it was the first piece, the next one
// strikes the note, and the notes of no length written with it as its chord
// sound with that piece.
void DropQuantisedPiece(const MidiNode& x) {
  const uint8_t tie = x->延长;
  MidiNode before = x->上节点;
  MidiNode after = x->下节点;
  if (TiedFrom(tie) && !TiedOn(tie) && IsNote(before) && TiedOn(before->延长))
    before->延长 = before->延长 == 3 ? 2 : 0;
  if (TiedOn(tie) && !TiedFrom(tie) && IsNote(after) && TiedFrom(after->延长))
    after->延长 = after->延长 == 3 ? 1 : 0;
  x->类别 = 8;
  x->延长 = 0;
}

// True when the nodes from first to the track's end are rests and
// quantising keeps none of them: first takes carry ticks more and ends pos
// ticks into the bar.
bool SilenceToTheEndIsLost(MidiNode first, int64_t carry, int64_t pos) {
  int steps = 0;
  for (MidiNode c = first; IsEventNode(c); c = c->下节点, ++steps) {
    if (!IsRest(c) || steps >= kMaxNodeSteps) return false;
    pos += c->时间;
    const int64_t length = c->时间 + carry;
    carry = LengthExcess(length, pos);
    if (length - carry > 0) return false;
  }
  return true;
}

// True when x, which quantising left without length, cannot sound with
// what follows it: nothing with a length follows (the track ends, or only a
// silence too short to keep), or a key of x's chord (x and the notes of no
// length before it) sounds in the chord that follows (the notes up to and
// including the first node with a length), as one row holds one note of a
// key. x hands on carry ticks and ends pos ticks into the bar.
bool CannotJoinNext(const MidiNode& x, int64_t carry, int64_t pos) {
  std::array<bool, 128> keys{};
  int steps = 0;
  keys[x->音高 & 0x7F] = true;
  for (MidiNode c = x->上节点; IsNote(c) && c->时间 == 0 && steps < kMaxNodeSteps; c = c->上节点, ++steps)
    keys[c->音高 & 0x7F] = true;
  steps = 0;
  for (MidiNode c = x->下节点; IsEventNode(c) && steps < kMaxNodeSteps; c = c->下节点, ++steps) {
    if (IsNote(c) && keys[c->音高 & 0x7F]) return true;
    if (c->时间 != 0) return IsRest(c) && SilenceToTheEndIsLost(c, carry, pos);
  }
  // The track ends after x.
  return true;
}

// True when a note-off of key after the chord that ends with p releases a
// key of that chord, p's own key released already (its release gap joined
// it): the silence after it is a rest of the chord, not the time of a note
// that still sounds.
bool ReleasesItsChord(const MidiNode& p, uint8_t key) {
  if (p->标志 != 2) return false;
  int steps = 0;
  for (MidiNode c = p->上节点; IsNote(c) && c->时间 == 0 && steps < kMaxNodeSteps; c = c->上节点, ++steps)
    if (c->音高 == key) return true;
  return false;
}

}  // namespace

int32_t ShortestImportValue() {
  // Rounded as LengthExcess rounds the sixteenth it raises a length to.
  return std::max<int32_t>(static_cast<int32_t>(vb::RoundHalfEven(D() / 4)), 1);
}

namespace {

}  // namespace

MidiNode NodeAfter(int k) {
  MidiNode x = CurrentNode;
  for (int i = 0; i < std::min(k, kMaxNodeSteps); ++i) x = x->下节点;
  return x;
}

void CopyNodeToNext(int32_t ticks) {
  循环链表节点& next = *CurrentNode->下节点;
  next.标志 = CurrentNode->标志;
  next.类别 = CurrentNode->类别;
  next.力度 = CurrentNode->力度;
  next.音高 = CurrentNode->音高;
  next.指令 = CurrentNode->指令;
  next.时间 = ticks;
}

void CopyNodeFieldsToNext(const MidiNode& x) {
  循环链表节点& next = *x->下节点;
  next.类别 = x->类别;
  next.音高 = x->音高;
  next.力度 = x->力度;
  next.指令 = x->指令;
}

void KeepLeadIn(int track) {
  MidiNode head = TrackList(track);
  if (head->时间 <= 0) return;
  InsertRestAfter(head, head->时间);
  head->时间 = 0;
}

void InsertStartRest(int first, int count) {
  const int32_t ticks = static_cast<int32_t>(ChosenStartBeat) * MidiDivision;
  for (int t = std::max(first, 1); t <= count; ++t) InsertRestAfter(TrackList(t), ticks);
}

void PadTracksToLongest(int first, int count) {
  VbArray<int64_t, 0, 100> totals;
  totals.Fill(0);
  int64_t longest = 0;
  first = std::max(first, 1);
  for (int t = first; t <= count; ++t) {
    for (MidiNode x = FirstNodeOf(t); IsEventNode(x); x = x->下节点) totals(t) += x->时间;
    longest = std::max(longest, totals(t));
  }
  for (int t = first; t <= count; ++t) {
    MidiNode head = TrackList(t);
    InsertRestAfter(head->上节点, static_cast<int32_t>(longest - totals(t)));
  }
}

void FoldLeadingEvents(int track) {
  for (MidiNode x = FirstNodeOf(track); IsEventNode(x) && x->类别 != 1; x = x->下节点) {
    if (x->类别 != 0) continue;
    x->类别 = 8;
    x->音高 = 0;
  }
}

void DropOtherEvents(int track) {
  for (CurrentNode = FirstNodeOf(track); IsEventNode(CurrentNode); CurrentNode = CurrentNode->下节点) {
    MidiNode c = CurrentNode;
    if (c->类别 != 0) continue;
    MidiNode p = c->上节点;
    if (!IsEventNode(p)) {
      // Nothing before it to take its time: it stays as a rest.
      c->类别 = 8;
      c->音高 = 0;
      continue;
    }
    if (c->时间 != 0) p->时间 += c->时间;
    DeleteAndStepBack(c);
  }
}

void MergeRests(int track) {
  for (CurrentNode = FirstNodeOf(track); IsEventNode(CurrentNode); CurrentNode = CurrentNode->下节点) {
    MidiNode c = CurrentNode;
    MidiNode p = c->上节点;
    const bool withPrevious =
        c->类别 == 8 && IsEventNode(p) && c->音高 == p->音高 && (p->类别 == 1 || (p->类别 == 8 && p->时间 != 0));
    if (withPrevious) {
      const int64_t s = static_cast<int64_t>(p->时间) + c->时间;
      // Two silences make one wherever their sum is a value.
      const int64_t taken = p->类别 == 8 ? (ExactNoteLength(s) != 0 ? c->时间 : 0) : GapTaken(p->时间, c->时间);
      if (taken > 0 && taken < c->时间) {
        p->时间 += static_cast<int32_t>(taken);
        c->时间 -= static_cast<int32_t>(taken);
        continue;
      }
      if (taken > 0) {
        p->时间 = static_cast<int32_t>(s);
        p->标志 = 2;
        // After the last node this is the head: the walk then runs through
        // the track once more from its first node.
        CurrentNode = c->下节点;
        c->删除本节点();
      }
      continue;
    }
    if (c->类别 != 8 || !IsRest(p) || p->时间 != 0) continue;
    // A note-off released together with c: merge c over the chord into the
    // last note that has a length.
    int steps = 0;
    for (MidiNode s = p->上节点; IsEventNode(s) && steps < kMaxNodeSteps; s = s->上节点, ++steps) {
      if (s->类别 == 8 && s->时间 != 0) break;
      if (s->类别 == 1 && s->时间 != 0) {
        const int64_t sum = static_cast<int64_t>(s->时间) + c->时间;
        const int64_t taken = GapTaken(s->时间, c->时间);
        if (taken > 0 && taken < c->时间) {
          // The chord takes its value; the rest stays after the release.
          s->时间 += static_cast<int32_t>(taken);
          c->时间 -= static_cast<int32_t>(taken);
        } else if (taken > 0) {
          s->时间 = static_cast<int32_t>(sum);
          s->标志 = 2;
          p->删除本节点();
          c->删除本节点();
          CurrentNode = s;
        }
        break;
      }
    }
  }
}

void CollapseChordOnsets(int track) {
  const double d = D();
  for (CurrentNode = FirstNodeOf(track); IsEventNode(CurrentNode); CurrentNode = CurrentNode->下节点) {
    MidiNode c = CurrentNode;
    if (!IsNote(c) || !IsNote(c->下节点) || c->时间 <= 0 || c->时间 > d / 8) continue;
    for (;;) {
      MidiNode n = c->下节点;
      if (!IsNote(n)) break;
      if (static_cast<double>(n->时间) + c->时间 < d / 4) {
        n->时间 += c->时间;
        c->时间 = 0;
      }
      if (c->时间 > d / 4) break;
      c = n;
    }
    CurrentNode = c;
  }
}

void AbsorbNoteOffs(int track) {
  const int64_t d = MidiDivision;
  for (CurrentNode = FirstNodeOf(track); IsEventNode(CurrentNode); CurrentNode = CurrentNode->下节点) {
    MidiNode c = CurrentNode;
    if (c->类别 == 1) continue;
    MidiNode p = c->上节点;
    if (IsNote(p) && c->音高 != p->音高 && c->时间 <= 2 * d && p->时间 <= d && !ReleasesItsChord(p, c->音高)) {
      p->时间 += c->时间;
      DeleteAndStepBack(c);
    }
    MidiNode q = CurrentNode->上节点;
    if (IsEventNode(CurrentNode) && IsNote(q) && q->时间 == 0 && CurrentNode->音高 == q->音高) {
      q->时间 += CurrentNode->时间;
      DeleteAndStepBack(CurrentNode);
    }
  }
}

void DropZeroRests(int track) {
  for (CurrentNode = FirstNodeOf(track); IsEventNode(CurrentNode); CurrentNode = CurrentNode->下节点)
    if (CurrentNode->类别 == 8 && CurrentNode->时间 == 0) DeleteAndStepBack(CurrentNode);
}

void AbsorbShortRests(int track) {
  const double d = D();
  for (CurrentNode = FirstNodeOf(track); IsEventNode(CurrentNode); CurrentNode = CurrentNode->下节点) {
    MidiNode c = CurrentNode;
    if (c->类别 == 1) continue;
    MidiNode p = c->上节点;
    if (IsNote(p) && p->时间 < d / 4 && c->时间 < d) {
      p->时间 += c->时间;
      DeleteAndStepBack(c);
    }
  }
}

void TrimTrackToScore(int track, int parts) {
  const int64_t d = std::max<int64_t>(MidiDivision, 1);
  // The fewest columns a node can take: a rest becomes quarters or less, a
  // note at most one bar (or a dotted whole) per column.
  const int64_t noteTicks = std::max<int64_t>(static_cast<int64_t>(ImportNumerator) * d, 8 * d);
  // Each system holds one line per part.
  const int64_t p = std::max(parts, 1);
  const int64_t capacity = (kMaxLastLine + 1 + p - 1) / p * std::max(ColumnsPerRow, 1);
  int64_t columns = 0;
  for (MidiNode c = FirstNodeOf(track); IsEventNode(c); c = c->下节点) {
    const int64_t per = c->类别 == 8 ? d : noteTicks;
    const int64_t room = capacity - columns;
    if (c->时间 > room * per) c->时间 = static_cast<int32_t>(room * per);
    columns += (static_cast<int64_t>(c->时间) + per - 1) / per;
    if (columns < capacity) continue;
    while (IsEventNode(c->下节点)) {
      MidiNode x = c->下节点;  // kept alive while it unlinks itself
      x->删除本节点();
    }
    return;
  }
}

int QuantiseBar(int k) {
  int64_t pos = 0, carry = 0;
  int inserted = 0;
  for (int i = 0; i <= k; ++i) {
    MidiNode x = NodeAfter(i);
    if (!IsEventNode(x)) continue;  // the track ended inside the bar
    const bool sounded = x->时间 > 0;
    pos += x->时间;
    const int64_t length = static_cast<int64_t>(x->时间) + carry;
    carry = LengthExcess(length, pos);
    x->时间 = static_cast<int32_t>(length - carry);
    if (x->时间 > 0 && carry >= ShortestImportValue() && i < kMaxNodeSteps) {
      // A length that is no one value but holds a value and a sixteenth or
      // more besides (a half and an eighth) is written as the value and a
      // piece of what is left: a note tied on to it, a rest after the rest.
      // The next node keeps its onset; the piece is quantised next, and is
      // cut again if what is left is no one value either.
      MidiNode y = InsertAfter(x);
      CopyNodeFieldsToNext(x);
      y->标志 = 1;
      y->时间 = 0;
      if (IsNote(x)) TieCut(x, y);
      else y->延长 = 0;
      ++k;
      ++inserted;
      continue;
    }
    if (!IsNote(x) || x->时间 != 0) continue;
    if (sounded && x->延长 != 0) {
      DropQuantisedPiece(x);
      continue;
    }
    // A note left without length starts within the quantising step of what
    // follows and sounds with it: a note of no length is a member of the
    // next chord (or takes the length of the rest after it). Where it cannot
    // (the track ends after it, or the next chord holds its key), it takes
    // the shortest value, and what follows starts that much later.
    const bool alone = sounded ? CannotJoinNext(x, carry, pos) : !IsEventNode(x->下节点);
    if (x->延长 == 0 && alone) {
      x->时间 = ShortestImportValue();
      carry = length - x->时间;
    }
  }
  MidiNode n = NodeAfter(k);
  if (carry <= 0 || !IsEventNode(n)) return inserted;
  MidiNode f = InsertAfter(n);
  f->标志 = n->标志;
  f->力度 = n->力度;
  f->音高 = n->音高;
  f->指令 = n->指令;
  f->时间 = static_cast<int32_t>(carry);
  if (IsNote(n) && TiedOn(n->延长)) {
    // The note goes on past the bar's last value: the filler is a piece of
    // it, tied on to the piece that was tied from it.
    f->类别 = n->类别;
    f->延长 = IsNote(f->下节点) && TiedFrom(f->下节点->延长) ? 3 : 2;
  } else {
    // What is left of an untied note, or of the last piece of one, is silence.
    f->类别 = 8;
    f->延长 = 0;
  }
  return inserted + 1;
}

namespace {

void CutBars(int track) {
  const int64_t bar = static_cast<int64_t>(ImportNumerator) * MidiDivision;
  const double d = D();
  if (bar <= 0) return;
  CurrentNode = FirstNodeOf(track);
  while (IsEventNode(CurrentNode)) {
    MidiNode c = CurrentNode;
    if (c->时间 >= bar) {
      if (c->时间 > bar) {
        // Cut at the bar line: a node lasting several bars becomes whole bars.
        const int64_t t = c->时间;
        c->时间 = static_cast<int32_t>(bar);
        MidiNode x = InsertAfter(c);
        x->时间 = static_cast<int32_t>(t - bar);
        x->标志 = 1;
        if (c->类别 == 1) TieCut(c, x);
        CopyNodeFieldsToNext(c);
      }
      CurrentNode = CurrentNode->下节点;
      continue;
    }
    int64_t t = c->时间;
    for (int i = 1;; ++i) {
      if (i > kMaxNodeSteps || !IsEventNode(NodeAfter(i))) {
        // The track ends inside this bar (or the bar has too many nodes).
        QuantiseBar(i);
        return;
      }
      MidiNode x = NodeAfter(i);
      if (x->时间 == 0) continue;
      t += x->时间;
      if (t < bar) continue;
      if (t > bar) {
        const uint8_t tieBefore = x->延长;
        x->时间 -= static_cast<int32_t>(t - bar);
        MidiNode y = InsertAfter(x);
        y->时间 = static_cast<int32_t>(t - bar);
        y->标志 = 1;
        if (x->类别 == 1) TieCut(x, y);
        const bool remnant = y->时间 < d / 8 && !TiedOn(tieBefore);
        if (remnant) {
          // Too little crosses the bar line to be tied over it: the note
          // ends there, and what is left is quantised away with the next bar.
          y->延长 = 0;
          if (x->类别 == 1) x->延长 = tieBefore;
        }
        CopyNodeFieldsToNext(x);
        // The remnant is silence: no note of its own.
        if (remnant) y->类别 = 8;
      }
      const int r = QuantiseBar(i);
      CurrentNode = NodeAfter(i + r);
      CurrentNode = CurrentNode->下节点;
      break;
    }
  }
}

}  // namespace

void SplitAtBarLines(int track) {
  CutBars(track);
  // The notes that quantising left without length are rests of none now.
  DropZeroRests(track);
}

void SplitLongRests(int track) {
  const int32_t d = MidiDivision;
  for (CurrentNode = FirstNodeOf(track); IsEventNode(CurrentNode); CurrentNode = CurrentNode->下节点) {
    MidiNode c = CurrentNode;
    if (c->类别 != 8 || c->时间 <= d) continue;
    int32_t r = c->时间;
    while (r > d) {
      r -= d;
      c->插入为下一节点();
      CopyNodeToNext(d);
    }
    c->时间 = r;
  }
}
