#include "mainwindow/control_state.h"

MainControlState Controls;
ImageListState ImageList2;
