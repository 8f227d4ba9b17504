// File names in the order Explorer shows them, by the rule of StrCmpLogicalW: case ignored, a run
// of digits compared by its value ("IMG_2" < "img_3" < "IMG_10"). Our own implementation, the same
// on every platform: characters rank as Windows sorts them (spaces and punctuation, then digits,
// then letters, then other scripts); names equal under the rule keep a fixed order by their code
// units.
#pragma once
#include <string>
#include <vector>

#include "framework/cstring.h"

// Below zero when a comes before b, zero when they are the same name, above zero after.
int CompareNamesLogically(const CString& a, const CString& b);

// Sorts UTF-8 names (or paths, by their file names) in that order.
void SortNamesLogically(std::vector<std::string>& utf8Names);
