//===- lookup/choice_text.cpp - The result text when no entry was chosen -----===//
#include "lookup/choice_text.h"


std::string NoChoiceText() { return "選択されませんでした"; }
