#include "four_voice_page.h"

#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/message_texts.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "platform/image_surface.h"
#include "platform/surfaces.h"

void StartFourVoicePage(float tempo, int16_t keySign) {
  Sz.Fill(0);
  Cells.Create(FirstColumn - 2, ColumnsPerRow + 2, 40);
  ChangeMarkTable(0).Used = 1;
  Sz(451) = 4;
  Sz(62) = 23;
  Sz(299) = tempo;
  Sz(412) = Sz(413) = 4;
  Sz(1229) = 1;
  Sz(1148) = Sz(1149) = 3;
  Sz(1150) = Sz(1151) = 2;
  Sz(1190) = 1;
  TextStyles.Entry[2] = {"宋体", 10, 0};
  TextStyles.Entry[3] = {"黑体", 15, 0};
  for (int line = 0; line <= 23; ++line) {
    ScoreCell& start = Cells(FirstColumn, 5, line);
    start.符号类别 = 19;
    start.音符头 = line % 4 < 2 ? 0 : 2;
    start.升降记号 = keySign;
    Cells(FirstColumn, 46, line).符号类别 = 1;
  }
}

void FinishFourVoicePage() {
  static ImageSurface* window = new ImageSurface(1280, 1800);
  SetMessageTexts();
  BuildLineMap();
  ComputeLineHeights();
  BuildGlyphAtlas(0);
  MainSurface = window;
  OutputTarget = window;
}
