#pragma once

// The texts of an imported run made to fit the entry and update screens, for every kind of file:
// longer texts are shortened, never refused, so a run stays editable exactly as imported.

#include <string>

struct TextCuts {
    bool isRouteCut = false;
    bool isDescriptionCut = false;
};

// Line breaks and tabs in both texts become blanks and other control characters are dropped; a
// route longer than the screens take is cut at a character boundary and its full name put at the
// start of the description; a description longer than they take is cut. Text that is not UTF-8 is
// left for the run's check.
TextCuts FitImportedTexts(std::string& route, std::string& description);
