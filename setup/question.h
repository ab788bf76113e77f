// The yes/no question of setup: a selection menu of "いいえ" (item 0) and
// "はい", opened on "いいえ", Escape as "いいえ", as the save question is,
// with the question as its title and what it is about in the rows below.
// The list operations and "u" ask with it.
#pragma once

#include <string>
#include <vector>

#include "screen/selection_menu.h"

extern SelectionMenu QuestionMenu;

// Fills QuestionMenu, once at start.
void prepareQuestionMenu();

// Asks `question` (a text of the program, cut to its row) with `details`
// below the prompt, at most MaxFooterLines of them, and `keyHint` (null:
// the answers' keys) on the key line. Whether "はい" was chosen; the caller
// draws its screen again.
bool askYesNo(const std::string& question, const std::vector<std::string>& details = {},
              const char* keyHint = nullptr);
