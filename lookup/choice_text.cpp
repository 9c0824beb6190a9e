//===- lookup/choice_text.cpp - The result text when no entry was chosen -----===//
#include "lookup/choice_text.h"

#include "platform/afx/ansi_text.h"

std::string NoChoiceText() { return AnsiText(u8"選択されませんでした"); }
