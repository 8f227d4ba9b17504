// One picture of the album being made, as the maker lists it: the picture the packing library
// stores, what its check found, and the person's changes to it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/cstring.h"
#include "packing/packing.h"

struct MakerPicture {
    AlbumPicture picture;   // its file (or bytes from an album being edited) and name
    PictureReport report;   // the check on adding it; the name's problems join it in problem
    CString problem;        // why it cannot go into the album as it stands; empty: it can
    CString restored;       // the file name restoring gives it, from the names check
    uint64_t bytes = 0;     // the file's size
    int nImage = -1;        // its thumbnail in the list's image list
    unsigned id = 0;        // how the checker's result finds it
    unsigned generation = 0;  // its latest check; an earlier result that comes late is dropped
    bool bChecked = false;  // report and thumbnail are in (the checker has answered)
};
