/*
 * Defines the shared table of 41 tip texts, all empty at first.
 */
#include "model/tip_texts.h"

VbArray<std::string, 0, 40> TipTexts;
