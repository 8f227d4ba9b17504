// The packing library says in album-pack's English why a picture or a text cannot go into an
// album, and what it could not take or left out of the files and folders a person gave; the
// maker shows its window in Japanese. Each known reason has its Japanese form here, with the
// parts it quotes (names, sizes, characters) carried over; a reason not known stays as it is.
// Portable: tested natively against what the library really says.
#pragma once
#include <string>

// One reason, or several joined with "; ", in Japanese.
std::string JapaneseReason(const std::string& reason);
