// What already lies where a file is about to be restored, compared with the bytes that would go
// there.
#pragma once
#include <windows.h>

#include "export/restore_run.h"
#include "framework/cstring.h"
#include "framework/types.h"

// Looks at path as the system finds it: a name differing only in case, or a file's short name,
// finds the file that writing to path would overwrite. *pNameOnDisk gets that file's own name in
// the folder (the last part of path when nothing is there). A folder of that name counts as
// nothing there: creating the file then fails, as it should.
ExistingFile CompareExistingFile(const CString& path, const BYTE* data, uint32_t size, CString* pNameOnDisk);

// The file (no folder) that writing to path would reach, found as above; false when there is
// none. *pFound gets what the folder says of it: its own name, attributes and size.
bool FindFileAt(const CString& path, WIN32_FIND_DATAW* pFound);
