// The walk of a part through the compiled score in performance order: one
// step moves the part on by one grid column and takes the repeats, voltas,
// bar-repeat signs, returns to the start, D.S., D.C. and Fine that the
// compiler recorded. The player and the MIDI export walk each keep their own
// position per part and use the same step; the taken flags in
// PartStateTable, the jump counts Sz(kStartReturns..kDaCapoJumps), the volta
// pass counts and the bar-repeat signs' state in the cells are common to both.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// A walker's position of one part.
struct WalkPosition {
  int32_t Column = 0;      // the column reached
  int32_t SystemLine = 0;  // the first line of the system the part is in
  int32_t Line = 0;        // SystemLine + part - 1
  int32_t Done = 0;        // 1 once past the last line, or at a Fine after a D.S. or D.C.
};

// One step of part p (1..Sz(kVoices)); afterwards the position names the column
// and line the caller handles next (after a jump, the target).
void WalkStep(int part, WalkPosition& pos);
// Moves part p to (column, line); the next step continues at column + 1.
void WalkJump(int part, WalkPosition& pos, int column, int line);

// The state of the walk kept in the cells and tables (taken flags, jump
// counts, volta pass counts and their snapshots, bar-repeat signs). A
// compile resets all of it; a resumed play compiles again for the edits
// made while paused, so it keeps the state across that compile.
struct KeptWalkState {
  // Taken flags that are set, by (kind, number, part), and the jump counts.
  std::vector<std::pair<std::array<int, 3>, int16_t>> Flags;
  std::array<float, 3> Counts{};
  // Volta starts by (column, line): the pass count and its three snapshots.
  struct Volta {
    uint8_t PassCount = 0, Returns = 0;
    int32_t DsJumps = 0;
    float DcJumps = 0;
  };
  std::map<std::pair<int, int>, Volta> Voltas;
  // Bar-repeat signs by (column, line): 1 armed, 0 spent.
  std::map<std::pair<int, int>, uint8_t> JumpMarks;
};
KeptWalkState SaveWalkState();
// Puts the state back where the cells still hold the same marks.
void RestoreWalkState(const KeptWalkState& kept);
