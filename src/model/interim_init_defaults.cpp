// Interim: the one-time defaults land with their own module.
#include "mainwindow/option_defaults.h"
#include "model/init_defaults.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "platform/user_paths.h"

void InitDefaults() {
  Sz.Fill(0);
  StrSz(25) = ProgramDir();
  for (int k = 1; k <= 6; ++k) RecentFiles(k) = "空 白";
  Sz(1028) = 500;
  预定1();
}
