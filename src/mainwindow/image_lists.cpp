/*
 * Defines the one ImageList2 object that the header's extern declaration refers to.
 */
#include "mainwindow/image_lists.h"

ImageListState ImageList2;
