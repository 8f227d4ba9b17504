// The folder of the running executable, where restored pictures and the wallpaper file go.
#pragma once
#include "framework/cstring.h"

// The executable's full path cut just after its last backslash. False when the path cannot be
// read whole (it is read without the classic 260-character cut, so a long path is not mangled).
bool GetExecutableFolder(CString& folder);
