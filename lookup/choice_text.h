//===- lookup/choice_text.h - The result text when no entry was chosen -*- C++ -*-===//
#pragma once

#include <string>

// The text the result box shows when a source offered several entries and
// the user closed the chooser without taking one (the lookup then ends), in
// UTF-8.
std::string NoChoiceText();
